import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createRef } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { registerCommands } from '../commands/registry';
import { oneValueFor, ProvideSlices } from '../workspace/sliceContext';
import { TabStoreContext } from '../workspace/tabStore';
import { SettingsContext, TabsContext } from '../workspace/workspaceContexts';
import type { SettingsSlice } from '../workspace/useSettings';
import type { TabsSlice } from '../workspace/useTabs';
import { PreviewContext, type PreviewSlice } from './previewSlice';
import { createStore } from '../workspace/store';
import { createTabStore } from '../workspace/tabStore';
import { createTab, type DocumentTab } from '../workspace/documentTab';
import { BLOCK_ATTRIBUTE } from './blockWindow';
import { convertMarkdown } from './MarkdownRenderer';
import { PreviewPane } from './PreviewPane';
import { TOO_LARGE_HTML } from './previewHtml';
import { lineGeometryOf } from './previewGeometry';
import { loadedPreviewPipeline, loadPreviewPipeline } from './previewPipelineLoader';
import { ReadingView, type ReadingViewForm } from './ReadingView';
import type { RichCopySlot } from './richCopy';

/** The page's context around one view; the active tab and the preview text go into their stores. */
type ViewContext = SettingsSlice & TabsSlice & PreviewSlice;
const VIEW_CONTEXTS = [TabStoreContext, TabsContext, SettingsContext, PreviewContext];

interface ViewValues extends Partial<ViewContext> {
  activeTab?: DocumentTab;
  isHtmlDoc?: boolean;
  previewContent?: string;
  parsedHtml?: string;
}

function withContext(ui: React.ReactElement, values: ViewValues) {
  const { activeTab, isHtmlDoc, previewContent = '', parsedHtml = '', ...rest } = values;
  const tab = activeTab ?? createTab(previewContent, isHtmlDoc ? 'page.html' : null);
  const context = {
    darkMode: false,
    editorWidth: 50,
    previewRef: createRef<HTMLDivElement>(),
    toggleTabReadOnly: vi.fn(),
    toggleReadingMode: vi.fn(),
    tabStore: createTabStore({ tabs: [tab], activeTabId: tab.id }),
    previewStore: createStore({ previewContent, parsedHtml }),
    ...rest,
  } as ViewContext;
  render(<ProvideSlices values={oneValueFor(VIEW_CONTEXTS, context)}>{ui}</ProvideSlices>);
  return context;
}

// The page loads the code that shows conversions with its converter, after its first frame.
describe('a view before that code has loaded', () => {
  it('shows the empty document at once and a notice given without converting once it has loaded', async () => {
    expect(loadedPreviewPipeline()).toBeUndefined();
    withContext(<PreviewPane />, { parsedHtml: TOO_LARGE_HTML });
    const document = screen.getByTestId('rendered-document');
    expect(document.innerHTML).toBe('');
    await waitFor(() => expect(document.innerHTML).toBe(TOO_LARGE_HTML));
  });
});

describe('RenderedDocument in the preview pane', () => {
  beforeAll(loadPreviewPipeline);
  it('shows sanitised HTML in the preview-content block and hands its scroll container to previewRef', () => {
    const context = withContext(<PreviewPane />, { parsedHtml: '<h1>Title</h1>' });
    const document = screen.getByTestId('rendered-document');
    expect(document.innerHTML).toBe('<h1>Title</h1>');
    expect(document.classList).toContain('preview-content');
    expect(context.previewRef.current).toBe(screen.getByTestId('preview-scroll'));
    expect(screen.getByText('预览')).toBeTruthy();
  });

  it('shows an HTML document only in a frame whose sandbox grants nothing', () => {
    const source = '<script>parent.document.title = "owned"</script><p>page</p>';
    withContext(<PreviewPane />, { isHtmlDoc: true, previewContent: source, parsedHtml: '<p>unused</p>' });
    const frame = screen.getByTestId('html-preview-frame') as HTMLIFrameElement;
    expect(frame.getAttribute('sandbox')).toBe('');
    expect(frame.getAttribute('srcdoc')).toBe(source);
    expect(frame.title).toBe('HTML 预览（沙箱模式，脚本已禁用）');
    expect(frame.hasAttribute('src')).toBe(false);
    expect(screen.queryByTestId('rendered-document')).toBeNull();
  });
});

describe('ReadingView', () => {
  beforeAll(loadPreviewPipeline);
  it.each<[ReadingViewForm, string | null, string, string]>([
    ['readOnly', 'notes.md', '阅读模式 · notes.md', '开始编辑'],
    ['readOnly', null, '阅读模式 · 未命名文档', '开始编辑'],
    ['readingMode', 'notes.md', '阅读模式 - notes.md', '退出阅读模式'],
    ['readingMode', null, '阅读模式 - 未命名文档', '退出阅读模式'],
  ])('%s form of %s reads "%s" and offers "%s"', (form, file, title, button) => {
    withContext(<ReadingView form={form} />, {
      activeTab: createTab('# x', file, true),
      parsedHtml: '<h1>x</h1>',
    });
    expect(screen.getByTestId('reading-view-title').textContent).toBe(title);
    expect(screen.getByRole('button').textContent).toBe(button);
    expect(screen.getByTestId('rendered-document').innerHTML).toBe('<h1>x</h1>');
  });

  it.each<[string, ReadingViewForm, string]>([
    // The read-only tab becomes editable; reading mode ends.
    ['开始编辑', 'readOnly', 'toggleReadOnly'],
    ['退出阅读模式', 'readingMode', 'readingMode'],
  ])('"%s" of the %s form runs the %s command', (button, form, command) => {
    const run = vi.fn();
    const unregister = registerCommands([{ id: command, label: command, run }]);
    try {
      withContext(<ReadingView form={form} />, {
        activeTab: createTab('# x', 'notes.md', form === 'readOnly'),
      });
      fireEvent.click(screen.getByText(button));
      expect(run).toHaveBeenCalledTimes(1);
    } finally {
      unregister();
    }
  });

  it('uses the sandboxed frame for HTML documents too', () => {
    withContext(<ReadingView form="readingMode" />, {
      activeTab: createTab('<p>x</p>', 'a.htm'),
      isHtmlDoc: true,
      previewContent: '<p>x</p>',
    });
    expect(screen.getByTestId('html-preview-frame').getAttribute('sandbox')).toBe('');
  });
});

describe('rich-copy button', () => {
  it.each([
    ['preview pane', (slot: RichCopySlot) => <PreviewPane {...slot} />, '复制预览为富文本（所见即所得）'],
    [
      'read-only view',
      (slot: RichCopySlot) => <ReadingView form="readOnly" {...slot} />,
      '复制阅读内容为富文本（所见即所得）',
    ],
    [
      'reading mode',
      (slot: RichCopySlot) => <ReadingView form="readingMode" {...slot} />,
      '复制阅读内容为富文本（所见即所得）',
    ],
  ])("in the %s shows the editor pane's flag and runs its copy", (_name, view, title) => {
    const onCopyRich = vi.fn();
    withContext(view({ richCopied: true, onCopyRich }), { activeTab: createTab('x') });
    const button = screen.getByTitle(title);
    expect(button.textContent).toBe('已复制');
    fireEvent.click(button);
    expect(onCopyRich).toHaveBeenCalledTimes(1);
  });

  it('is not drawn without a copy operation', () => {
    withContext(<PreviewPane />, {});
    expect(screen.queryByText('复制')).toBeNull();
  });
});

describe('a long document in the views', () => {
  beforeAll(loadPreviewPipeline);
  const note = Array.from({ length: 5000 }, (_, i) => `## Chapter ${i}\n\nText of chapter ${i}.`).join(
    '\n\n',
  );

  it.each([
    ['preview pane', () => <PreviewPane />, 'preview-scroll'],
    ['reading mode', () => <ReadingView form="readingMode" />, 'reading-view'],
  ])('the %s lays out a window of its blocks and shows a short one whole again', (_name, view, scroller) => {
    const parsedHtml = convertMarkdown(note);
    const context = withContext(view(), { activeTab: createTab(note), previewContent: note, parsedHtml });
    const document = screen.getByTestId('rendered-document');
    const shown = document.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`).length;
    expect(shown).toBeGreaterThan(0);
    expect(document.textContent).toContain('Chapter 0');
    expect(document.textContent).not.toContain('Chapter 4999');
    expect(lineGeometryOf(screen.getByTestId(scroller))?.totalLines).toBe(note.split('\n').length - 1);

    act(() =>
      context.previewStore.update(() => ({ previewContent: '# short', parsedHtml: '<h1>short</h1>\n' })),
    );
    expect(document.innerHTML).toBe('<h1>short</h1>\n');
    expect(lineGeometryOf(screen.getByTestId(scroller))).toBeUndefined();
  });
});
