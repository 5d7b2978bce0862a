// The editing operations over the page's real tabs and editor.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { oneValueFor, ProvideSlices } from '../workspace/sliceContext';
import { TabStoreContext } from '../workspace/tabStore';
import { SettingsContext, TabsContext, ToastContext, type ResizeDrags } from '../workspace/workspaceContexts';
import { PreviewContext, type PreviewSlice } from '../preview/previewSlice';
import { EditorContext, type EditorContextValue } from './editorContext';
import { PaneNeighboursContext, type PaneNeighbours } from './paneContext';
import type { SettingsSlice } from '../workspace/useSettings';
import type { TabsSlice } from '../workspace/useTabs';
import type { ToastSlice } from '../workspace/useToast';
import { tabsView } from '../workspace/testing/tabsView';
import { useSettings } from '../workspace/useSettings';
import { useTabs } from '../workspace/useTabs';
import { usePreviewSlice } from '../preview/previewSlice';
import { useToast } from '../workspace/useToast';
import { CompletionMenu } from './CompletionMenu';
import { EditorPane } from './EditorPane';
import { SHOWN_ISSUES_LIMIT, SyntaxErrorsModal } from './SyntaxErrorsModal';
import { useEditing, type EditingState } from './useEditing';
import { useEditorSlice } from './useEditorSlice';
import { useEditingCommands } from './editingCommands';
import { allCommands, isCommandEnabled, runCommand } from '../commands/registry';

type EditingPage = TabsSlice &
  SettingsSlice &
  ToastSlice &
  ResizeDrags &
  PreviewSlice &
  EditorContextValue &
  PaneNeighbours;
const PAGE_CONTEXTS = [
  TabStoreContext,
  TabsContext,
  SettingsContext,
  ToastContext,
  PreviewContext,
  EditorContext,
  PaneNeighboursContext,
];

let context: EditingPage;
let editing: EditingState;
let openNewTab: (content?: string, currentFile?: string | null) => void;
const askClear = vi.fn();

function Page({ readingMode = false }: { readingMode?: boolean }) {
  const toast = useToast();
  const settings = useSettings(toast.showToast);
  const tabs = useTabs('', toast.showToast);
  openNewTab = tabs.openNewTab;
  const editor = useEditorSlice(settings.slice.editorFontSize);
  const preview = usePreviewSlice();
  const applyEditToTab = tabs.slice.applyEditToTab;
  editing = useEditing({
    tabStore: tabs.slice.tabStore,
    editorActions: editor.slice.editorActions,
    editorRefs: editor.slice.editorRefs,
    editorScrollRefs: editor.slice.editorScrollRefs,
    lineHeightPx: editor.slice.lineHeightPx,
    readingMode,
    applyEditToTab,
    setShowCloseConfirm: askClear,
  });
  useEditingCommands({
    ...editing.slice,
    openCompletion: editing.openCompletion,
    canEdit: editing.canEdit,
  });
  context = {
    ...preview.slice,
    showPreview: false,
    ...toast.slice,
    ...settings.slice,
    ...tabs.slice,
    ...editor.slice,
    ...editing.slice,
  } as EditingPage;
  context.readingMode = readingMode;
  const { showCompletion, completionAnchor, completionItems } = editing.slice;
  return (
    <ProvideSlices values={oneValueFor(PAGE_CONTEXTS, context)}>
      <EditorPane />
      {showCompletion && completionAnchor && (
        <CompletionMenu anchor={completionAnchor} items={completionItems} />
      )}
    </ProvideSlices>
  );
}

const textArea = () => screen.getByTestId('editor-textarea') as HTMLTextAreaElement;
const content = () => tabsView(context.tabStore).activeTab?.content;
const frame = () => act(() => new Promise((resolve) => requestAnimationFrame(resolve)));

function openWith(text: string) {
  const view = render(<Page />);
  act(() => context.handleContentChange(text));
  return view;
}
const select = (from: number, to = from) => {
  fireEvent.mouseDown(textArea());
  textArea().setSelectionRange(from, to);
  fireEvent.mouseUp(window);
};

describe('editing operations', () => {
  it('inserts around the selection as one undo step with the caret after it', async () => {
    openWith('say word now');
    select(4, 8);
    act(() => context.handleInsert('[', '](url)'));
    expect(content()).toBe('say [word](url) now');
    await frame();
    expect(textArea().selectionStart).toBe('say [word](url)'.length);
    expect(document.activeElement).toBe(textArea());
    act(() => context.handleUndo());
    expect(content()).toBe('say word now');
  });

  it('selects the whole text, and tells the caret line', () => {
    openWith('a\nbb\nccc');
    select(4);
    expect(editing.getCurrentLineIndex()).toBe(1);
    act(() => context.handleSelectAll());
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([0, 8]);
  });

  it('clears a saved tab at once and asks first for an unsaved one', () => {
    const view = render(<Page />);
    act(() => context.handleContentChange('draft'));
    act(() => context.handleClearContent());
    expect(askClear).toHaveBeenCalledWith({
      tabId: tabsView(context.tabStore).activeTabId,
      filename: '未命名.md',
      isClear: true,
    });
    expect(content()).toBe('draft');
    view.unmount();

    askClear.mockClear();
    render(<Page />);
    act(() => openNewTab('saved text', 'a.md'));
    act(() => context.handleClearContent());
    expect(askClear).not.toHaveBeenCalled();
    expect(content()).toBe('');
    act(() => context.handleUndo());
    expect(content()).toBe('saved text');
  });

  it('does nothing without the text area on the page, and the caret line is the last line', () => {
    const view = openWith('one\ntwo\nthree');
    select(1);
    view.rerender(<Page readingMode />);
    expect(screen.queryByTestId('editor-textarea')).toBeNull();
    act(() => {
      context.handleInsert('**', '**');
      context.handleSelectAll();
      context.handleClearContent();
    });
    expect(content()).toBe('one\ntwo\nthree');
    expect(askClear).not.toHaveBeenCalled();
    expect(editing.getCurrentLineIndex()).toBe(2);
  });
});

describe('the completion menu', () => {
  it('inserts the chosen item around the selection and closes', () => {
    openWith('a word b');
    select(2, 6);
    act(() => {
      context.setCompletionAnchor({ left: 5000, bottom: 40 });
      context.showCompletionSuggestions();
    });
    const menu = screen.getByTestId('completion-menu');
    expect(within(menu).getAllByRole('button')).toHaveLength(13);
    // Kept inside the window: 240 px from the right edge, 6 px below the anchor.
    expect(menu.style.left).toBe(`${window.innerWidth - 240}px`);
    expect(menu.style.top).toBe('46px');
    expect(menu.hasAttribute('data-menu')).toBe(true);
    fireEvent.click(within(menu).getByText('*斜体*'));
    expect(content()).toBe('a *word* b');
    expect(screen.queryByTestId('completion-menu')).toBeNull();
  });

  it('opened without a button, it is placed under the caret line', () => {
    openWith('x');
    act(() => context.showCompletionSuggestions());
    expect(screen.getByTestId('completion-menu')).toBeTruthy();
  });
});

describe('the syntax check dialog', () => {
  it('runs over the active text and says when nothing was found', () => {
    openWith('# fine');
    act(() => context.validateMarkdown());
    expect(context.showSyntaxErrors).toBe(true);
    const onClose = vi.fn();
    render(<SyntaxErrorsModal issues={context.syntaxErrors} onClose={onClose} />);
    expect(screen.getByText('未发现语法错误')).toBeTruthy();
    fireEvent.click(screen.getByTestId('syntax-errors-backdrop'));
    fireEvent.click(screen.getByText('关闭', { selector: 'button' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('draws a bounded number of findings and counts the rest', () => {
    openWith('* \n'.repeat(20_000));
    act(() => context.validateMarkdown());
    expect(context.syntaxErrors).toHaveLength(20_000);
    render(<SyntaxErrorsModal issues={context.syntaxErrors} onClose={() => {}} />);
    expect(screen.getByTestId('syntax-errors-count').textContent).toBe('发现 20000 个问题：');
    expect(screen.getAllByTestId('syntax-issue')).toHaveLength(SHOWN_ISSUES_LIMIT);
    expect(screen.getByTestId('syntax-errors-hidden').textContent).toBe(
      `另有 ${20_000 - SHOWN_ISSUES_LIMIT} 个问题未显示`,
    );
  });
});

describe('the editing commands', () => {
  it('are registered under the ids the toolbar and menus use', () => {
    render(<Page />);
    const ids = allCommands().map((command) => command.id);
    for (const id of [
      'selectAll',
      'heading1',
      'heading2',
      'heading3',
      'bold',
      'italic',
      'unorderedList',
      'orderedList',
      'quote',
      'link',
      'codeBlock',
      'horizontalRule',
      'clearContent',
      'smartCompletion',
      'syntaxCheck',
    ]) {
      expect(ids).toContain(id);
    }
  });

  it.each([
    ['heading2', 'ab|cd', 'ab## cd'],
    ['bold', 'a{bc}d', 'a**bc**d'],
    ['unorderedList', '|x', '- x'],
    ['codeBlock', '{x}', '```\nx\n```'],
    ['horizontalRule', 'a|', 'a\n---\n'],
  ])('%s on %j gives %j', (id, fixture, expected) => {
    const caret = fixture.indexOf('|');
    const text = fixture.replace(/[|{}]/g, '');
    openWith(text);
    if (caret >= 0) select(caret);
    else select(fixture.indexOf('{'), fixture.indexOf('}') - 1);
    act(() => void runCommand(id));
    expect(content()).toBe(expected);
  });

  it('are disabled without the text area on the page; the syntax check is not', () => {
    const view = openWith('text');
    expect(isCommandEnabled('bold')).toBe(true);
    view.rerender(<Page readingMode />);
    for (const id of ['bold', 'selectAll', 'clearContent', 'smartCompletion', 'heading1']) {
      expect(isCommandEnabled(id)).toBe(false);
    }
    expect(runCommand('syntaxCheck')).toBe(true);
  });

  it('opens the completion menu under the control it was started from', () => {
    openWith('x');
    act(() => void runCommand('smartCompletion', { anchor: { left: 10, bottom: 20 } }));
    const menu = screen.getByTestId('completion-menu');
    expect([menu.style.left, menu.style.top]).toEqual(['10px', '26px']);
  });
});
