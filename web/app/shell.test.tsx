import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './App';
import { ErrorBoundary } from './ErrorBoundary';
import { installGlobalErrorLogging } from './globalErrorLogging';
import { removeStoredVersions } from './storedVersions';
import { useToast } from '../workspace/useToast';
import { PageContexts, type PageState } from './testing/pageContexts';
import { Toast } from '../workspace/Toast';

afterEach(() => vi.restoreAllMocks());

describe('toast', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  let show: (message: string) => void = () => {};
  function Harness() {
    const toast = useToast();
    show = toast.showToast;
    const value = { ...toast.slice, darkMode: false } as PageState;
    return (
      <PageContexts value={value}>
        <Toast />
      </PageContexts>
    );
  }
  const shown = () => screen.queryByTestId('toast')?.textContent ?? null;

  it.each([
    ['a new message', 'second'],
    ['the same message', 'first'],
  ])('%s within 2,000 ms replaces the first at once and restarts the time', (_, second) => {
    render(<Harness />);
    act(() => show('first'));
    act(() => vi.advanceTimersByTime(1500));
    act(() => show(second));
    expect(shown()).toBe(second);
    act(() => vi.advanceTimersByTime(1999));
    expect(shown()).toBe(second);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toBeNull();
  });

  it('clears its timer when the page goes away', () => {
    const { unmount } = render(<Harness />);
    act(() => show('bye'));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('error page', () => {
  function Broken({ failure }: { failure: unknown }): never {
    throw failure;
  }

  it('shows the stack of a rendering failure and reloads on request', () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    const reload = vi.fn();
    const failure = new Error('boom');
    render(
      <ErrorBoundary reload={reload}>
        <Broken failure={failure} />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('heading').textContent).toBe('应用遇到问题');
    expect(screen.getByTestId('error-detail').textContent).toBe(failure.stack);
    expect(consoleError).toHaveBeenCalledWith('应用渲染异常:', failure, expect.stringContaining('Broken'));
    fireEvent.click(screen.getByRole('button', { name: '重新加载' }));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('runs its stand-in wiring only while it is shown', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const teardown = vi.fn();
    const whileShown = vi.fn(() => teardown);
    const page = (failing: boolean) => (
      <ErrorBoundary whileShown={whileShown}>{failing ? <Broken failure="x" /> : <p>fine</p>}</ErrorBoundary>
    );
    const { rerender, unmount } = render(page(false));
    expect(whileShown).not.toHaveBeenCalled();
    rerender(page(true));
    expect(whileShown).toHaveBeenCalledTimes(1);
    unmount();
    expect(teardown).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['an error without stack', Object.assign(new Error('only message'), { stack: '' }), 'only message'],
    ['a thrown text', 'plain text', 'plain text'],
    ['a thrown object', { code: 3 }, '[object Object]'],
  ])('describes %s', (_, failure, detail) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary>
        <Broken failure={failure} />
      </ErrorBoundary>,
    );
    expect(screen.getByTestId('error-page')).toBeTruthy();
    expect(screen.queryByTestId('error-detail')?.textContent ?? null).toBe(detail);
  });
});

it('writes escaped failures to the console and nothing else', () => {
  const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  const remove = installGlobalErrorLogging(window);
  const failure = new Error('late');
  window.dispatchEvent(new ErrorEvent('error', { error: failure, message: 'late' }));
  window.dispatchEvent(new ErrorEvent('error', { message: 'Script error.' }));
  const rejection = Object.assign(new Event('unhandledrejection'), { reason: 'nope' });
  window.dispatchEvent(rejection);
  remove();
  window.dispatchEvent(new ErrorEvent('error', { message: 'after removal' }));
  expect(consoleError.mock.calls).toEqual([
    ['全局未捕获错误:', failure],
    ['全局未捕获错误:', 'Script error.'],
    ['未处理的 Promise 拒绝:', 'nope'],
  ]);
});

it('removes only the stored version lists', () => {
  localStorage.setItem('quillmere-versions-1', '[]');
  localStorage.setItem('quillmere-versions-abc', '[]');
  localStorage.setItem('quillmere-favorites', '[]');
  localStorage.setItem('other-quillmere-versions-1', '[]');
  removeStoredVersions();
  expect(Object.keys(localStorage).sort()).toEqual(['other-quillmere-versions-1', 'quillmere-favorites']);
});

describe('App', () => {
  it('completes the stored toolbar configuration and drops version lists at start', () => {
    localStorage.setItem('quillmere-toolbar-config', '{"emoji":false}');
    localStorage.setItem('quillmere-versions-17', '[]');
    render(<App />);
    const stored = JSON.parse(localStorage.getItem('quillmere-toolbar-config')!);
    expect(Object.keys(stored)).toHaveLength(30);
    expect(stored.emoji).toBe(false);
    expect(localStorage.getItem('quillmere-versions-17')).toBeNull();
  });

  it.each([
    ['dark', true],
    ['light', false],
  ])('starts in the stored %s theme', (theme, dark) => {
    localStorage.setItem('quillmere-app-theme', theme);
    render(<App />);
    expect(screen.getByTestId('app-shell').classList.contains('dark')).toBe(dark);
  });

  it.each(['null', '{}', '[null]', '7', '"text"'])(
    'starts normally whatever shape %s the stored lists and tables hold',
    (stored) => {
      for (const key of [
        'quillmere-recent-files',
        'quillmere-toolbar-config',
        'quillmere-shortcuts',
        'quillmere-editor-font-size',
        'quillmere-editor-width',
      ])
        localStorage.setItem(key, stored);
      const consoleError = vi.spyOn(console, 'error');
      render(
        <ErrorBoundary>
          <App />
        </ErrorBoundary>,
      );
      expect(screen.queryByText('应用遇到问题')).toBeNull();
      expect(screen.getByTestId('editor-textarea')).toBeTruthy();
      expect(consoleError).not.toHaveBeenCalled();
    },
  );
});
