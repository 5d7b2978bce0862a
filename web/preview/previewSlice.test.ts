import { act, cleanup, renderHook } from '@testing-library/react';
import { MAX_BLOCK_NESTING } from './nestingLimit';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTab, type DocumentTab } from '../workspace/documentTab';
import { loadHighlighter } from './highlighter';
import { loadedPreviewPipeline, loadPreviewPipeline } from './previewPipelineLoader';
import { usePreviewSlice, usePreviewText } from './previewSlice';
import { renderCache } from './renderCache';

/** The preview's flags and text together, as the page's views see them. */
function usePreview(tab: DocumentTab | undefined) {
  const { slice } = usePreviewSlice();
  const shown = slice.showPreview || slice.readingMode;
  const text = usePreviewText({ activeTab: tab, activeTabId: tab?.id ?? 0, shown });
  return { slice: { ...slice, ...text } };
}

function mount(tab: DocumentTab | undefined) {
  return renderHook((props: { tab: DocumentTab | undefined }) => usePreview(props.tab), {
    initialProps: { tab },
  });
}

type Hook = ReturnType<typeof mount>;

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

const FRAME_MS = 17;

/** A task of its own: the conversion's slices are tasks posted on a message channel. */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** Lets a scheduled conversion start after a frame and run its slices. */
async function converted(rounds = 4) {
  for (let i = 0; i < rounds; i++) {
    advance(FRAME_MS);
    await act(nextTask);
  }
}

function edit(hook: Hook, tab: DocumentTab, content: string): DocumentTab {
  const next = { ...tab, content };
  hook.rerender({ tab: next });
  return next;
}

// The highlighter arrives only in the test about it: an idle callback that never comes holds it
// back elsewhere (this page has none, so the slice would start the load from a timer).
beforeEach(() => {
  vi.useFakeTimers();
  renderCache.clear();
  vi.stubGlobal('requestIdleCallback', () => 0);
  vi.stubGlobal('cancelIdleCallback', () => undefined);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the first conversion of the page', () => {
  it('waits for the converter to load, then shows the note', async () => {
    expect(loadedPreviewPipeline()).toBeUndefined();
    const hook = mount(createTab('# one'));
    await converted();
    await vi.waitFor(async () => {
      await converted(1);
      expect(hook.result.current.slice.parsedHtml).toBe('<h1>one</h1>\n');
    });
    expect(loadedPreviewPipeline()).toBeDefined();
  });
});

describe('the render gate', () => {
  // Loaded once: the conversions below then run in the slices the tests count.
  beforeAll(loadPreviewPipeline);

  it('renders the active text after the first paint and follows edits', async () => {
    const tab = createTab('# one');
    const hook = mount(tab);
    expect(hook.result.current.slice.previewContent).toBe('# one');
    // The editor shows the text first; the preview's conversion waits for the paint.
    expect(hook.result.current.slice.parsedHtml).toBe('');
    await converted();
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>one</h1>\n');
    edit(hook, tab, '# two');
    advance(180);
    // Until the new text is converted the previous result stays.
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>one</h1>\n');
    await converted();
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>two</h1>\n');
    expect(renderCache.lookup('# two', Date.now())).toBe('<h1>two</h1>\n');
  });

  it('shows a text the cache holds in the same render', async () => {
    const first = createTab('# first');
    const hook = mount(first);
    await converted();
    const second = createTab('# second');
    hook.rerender({ tab: second });
    await converted();
    hook.rerender({ tab: first });
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>first</h1>\n');
  });

  it('converts only the latest text when it changes during a conversion', async () => {
    let tab = createTab('# a');
    const hook = mount(tab);
    tab = edit(hook, tab, '# b');
    advance(180);
    tab = edit(hook, tab, '# c');
    advance(180);
    await converted();
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>c</h1>\n');
    expect(renderCache.size).toBe(1);
  });

  it('gives an empty document empty HTML without a cache entry', () => {
    const hook = mount(createTab(''));
    expect(hook.result.current.slice.parsedHtml).toBe('');
    expect(renderCache.size).toBe(0);
  });

  it('renders nothing while no view shows the result, and renders again when one does', async () => {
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
    await converted();
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>typed while hidden</h1>\n');

    hook.rerender({ tab: { ...readOnly, readOnly: false } });
    expect(hook.result.current.slice.parsedHtml).toBe('');
    act(() => hook.result.current.slice.toggleReadingMode());
    await converted();
    expect(hook.result.current.slice.readingMode).toBe(true);
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>typed while hidden</h1>\n');
  });

  it('shows another tab without a debounce wait', async () => {
    const hook = mount(createTab('# first'));
    const second = createTab('# second');
    hook.rerender({ tab: second });
    expect(hook.result.current.slice.previewContent).toBe('# second');
    await converted();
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

  it('shows a failed conversion inside the view and renders the next text normally', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const tab = createTab('>'.repeat(20_000) + ' deep');
    const hook = mount(tab);
    await converted();
    const failed = document.createElement('div');
    failed.innerHTML = hook.result.current.slice.parsedHtml;
    expect(failed.querySelector('[data-testid="preview-render-error"]')!.textContent).toMatch(
      new RegExp(`^预览渲染失败：Markdown nested deeper than ${MAX_BLOCK_NESTING} levels$`),
    );
    expect(error).toHaveBeenCalled();
    edit(hook, tab, '# fine');
    advance(180);
    await converted();
    expect(hook.result.current.slice.parsedHtml).toBe('<h1>fine</h1>\n');
    error.mockRestore();
  });

  it('fetches the highlighter only once the shown preview holds a code block', async () => {
    const idle = vi.fn(() => 0);
    vi.stubGlobal('requestIdleCallback', idle);
    const tab = createTab('# prose\n\nwith `inline code` only');
    const hook = mount(tab);
    await converted();
    advance(1_000);
    expect(hook.result.current.slice.parsedHtml).toContain('<code>inline code</code>');
    expect(idle).not.toHaveBeenCalled();

    edit(hook, tab, '# prose\n\n```js\nlet a\n```');
    advance(180);
    await converted();
    expect(idle).toHaveBeenCalledTimes(1);
  });

  // Last: the highlighter stays loaded for the rest of this file.
  it('renders again with highlighting once the highlighter arrives when idle', async () => {
    vi.unstubAllGlobals();
    const hook = mount(createTab('```js\nlet a\n```'));
    await converted();
    expect(hook.result.current.slice.parsedHtml).toContain('language-js');
    expect(hook.result.current.slice.parsedHtml).not.toContain('hljs-keyword');
    advance(400); // no idle callbacks here: the fallback timer starts the load
    vi.useRealTimers();
    await act(async () => {
      await loadHighlighter();
    });
    await vi.waitFor(() =>
      expect(hook.result.current.slice.parsedHtml).toContain('<span class="hljs-keyword">let</span>'),
    );
  });
});
