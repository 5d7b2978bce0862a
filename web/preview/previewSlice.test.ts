import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTab, type DocumentTab } from '../workspace/documentTab';
import { loadHighlighter } from './highlighter';
import { usePreviewSlice } from './previewSlice';
import { renderCache } from './renderCache';

function mount(tab: DocumentTab | undefined) {
  return renderHook(
    (props: { tab: DocumentTab | undefined }) =>
      usePreviewSlice({ activeTab: props.tab, activeTabId: props.tab?.id ?? 0 }),
    { initialProps: { tab } },
  );
}

type Hook = ReturnType<typeof mount>;

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

function edit(hook: Hook, tab: DocumentTab, content: string): DocumentTab {
  const next = { ...tab, content };
  hook.rerender({ tab: next });
  return next;
}

beforeEach(() => {
  vi.useFakeTimers();
  renderCache.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the render gate', () => {
  it('renders the active text at mount and follows edits', () => {
    const tab = createTab('# one');
    const hook = mount(tab);
    expect(hook.result.current.slice.previewContent).toBe('# one');
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>one</h1>\n');
    edit(hook, tab, '# two');
    advance(180);
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>two</h1>\n');
  });

  it('gives an empty document empty HTML without a cache entry', () => {
    const hook = mount(createTab(''));
    expect(hook.result.current.slice.parsedHtml).toBe('');
    expect(renderCache.size).toBe(0);
  });

  it('renders nothing while no view shows the result, and renders again when one does', () => {
    const tab = createTab('# hidden');
    const hook = mount(tab);
    act(() => hook.result.current.slice.setShowPreview(false));
    renderCache.clear();
    const typed = edit(hook, tab, '# typed while hidden');
    advance(180);
    expect(hook.result.current.slice.previewContent).toBe('# typed while hidden');
    expect(hook.result.current.slice.parsedHtml).toBe('');
    expect(renderCache.size).toBe(0);

    const readOnly = { ...typed, readOnly: true };
    hook.rerender({ tab: readOnly });
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>typed while hidden</h1>\n');

    hook.rerender({ tab: { ...readOnly, readOnly: false } });
    expect(hook.result.current.slice.parsedHtml).toBe('');
    act(() => hook.result.current.slice.toggleReadingMode());
    expect(hook.result.current.slice.readingMode).toBe(true);
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>typed while hidden</h1>\n');
  });

  it('shows another tab without delay', () => {
    const hook = mount(createTab('# first'));
    const second = createTab('# second');
    hook.rerender({ tab: second });
    expect(hook.result.current.slice.previewContent).toBe('# second');
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>second</h1>\n');
  });

  it.each([
    ['120,000 code units are forced through under steady typing', 120_000, true],
    ['120,001 code units wait for quiet however long typing goes on', 120_001, false],
  ])('%s', (_name, length, forced) => {
    let tab = createTab('x'.repeat(length - 1));
    const hook = mount(tab);
    const start = tab.content;
    for (let i = 0; i < 30; i++) {
      advance(100);
      tab = edit(hook, tab, start + (i % 2 ? 'y' : 'z'));
    }
    expect(hook.result.current.slice.previewContent !== start).toBe(forced);
    advance(forced ? 180 : 399);
    expect(hook.result.current.slice.previewContent === tab.content).toBe(forced);
    advance(1);
    expect(hook.result.current.slice.previewContent).toBe(tab.content);
  });

  it('shows a failed conversion inside the view and renders the next text normally', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const tab = createTab('>'.repeat(20_000) + ' deep');
    const hook = mount(tab);
    const failed = document.createElement('div');
    failed.innerHTML = hook.result.current.slice.parsedHtml;
    expect(failed.querySelector('[data-testid="preview-render-error"]')!.textContent).toMatch(
      /^预览渲染失败：.*call stack/,
    );
    expect(error).toHaveBeenCalled();
    edit(hook, tab, '# fine');
    advance(180);
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>fine</h1>\n');
    error.mockRestore();
  });

  // Last: the highlighter stays loaded for the rest of this file.
  it('renders again with highlighting once the highlighter arrives when idle', async () => {
    const hook = mount(createTab('```js\nlet a\n```'));
    expect(hook.result.current.slice.parsedHtml).not.toContain('hljs-keyword');
    advance(400); // no idle callbacks here: the fallback timer starts the load
    vi.useRealTimers();
    await act(async () => {
      await loadHighlighter();
    });
    expect(hook.result.current.slice.parsedHtml).toContain('<span class="hljs-keyword">let</span>');
  });
});
