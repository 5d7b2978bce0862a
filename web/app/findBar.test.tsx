// The find bar over the page's real tabs and editor. jsdom has no Worker: regular expressions go
// through an in-process stand-in that answers with the worker's own request handler.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useCallback, useEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { pageCommands, type PageCommandTargets } from './pageCommands';
import { useKeyDispatcher } from '../commands/keyDispatcher';
import { registerCommands } from '../commands/registry';
import { useEditingCommands } from '../editor/editingCommands';
import { useFocusMode } from '../workspace/useFocusMode';
import { EditorPane } from '../editor/EditorPane';
import { FindBar } from '../find/FindBar';
import { useEditorSlice } from '../editor/useEditorSlice';
import { PageContexts, type PageState } from './testing/pageContexts';
import { tabsView } from '../workspace/testing/tabsView';
import { useSettings } from '../workspace/useSettings';
import { useTabs } from '../workspace/useTabs';
import { usePreviewSlice } from '../preview/previewSlice';
import { useToast } from '../workspace/useToast';
import { answerRegexSearch } from '../find/regexSearchProtocol';
import { createRegexSearcher, type SearchWorker } from '../find/regexSearcher';
import { useFind } from '../find/useFind';

const IMAGE = '![cat](data:image/png;base64,AAAA)';

function inProcessWorker(): SearchWorker {
  const memory = { text: '' };
  const worker: SearchWorker = {
    onmessage: null,
    postMessage(request) {
      const reply = answerRegexSearch(memory, request);
      queueMicrotask(() => worker.onmessage?.({ data: reply }));
    },
    terminate() {},
  };
  return worker;
}

let context: PageState;
let focusMode = false;
let toggleFocusMode: () => void;
function Page({ readingMode = false }: { readingMode?: boolean }) {
  const toast = useToast();
  const settings = useSettings(toast.showToast);
  const tabs = useTabs('', toast.showToast);
  const editor = useEditorSlice(settings.slice.editorFontSize);
  const preview = usePreviewSlice();
  const find = useFind({
    tabStore: tabs.slice.tabStore,
    editorRefs: editor.slice.editorRefs,
    editorScrollRefs: editor.slice.editorScrollRefs,
    lineHeightPx: editor.slice.lineHeightPx,
    applyEditToTab: tabs.slice.applyEditToTab,
    showToast: toast.showToast,
    searcher: createRegexSearcher(inProcessWorker),
  });
  context = {
    ...preview.slice,
    showPreview: false,
    ...toast.slice,
    ...settings.slice,
    ...tabs.slice,
    ...editor.slice,
    ...find,
  } as PageState;
  context.readingMode = readingMode;
  // The page's keys: find's own commands, focus mode's Escape, the one key listener.
  const focus = useFocusMode();
  focusMode = focus.slice.focusMode;
  toggleFocusMode = focus.slice.toggleFocusMode;
  const { exitFocusMode } = focus;
  useEffect(
    () =>
      registerCommands(
        pageCommands(() => ({ tabs: tabs.slice, focusMode, exitFocusMode }) as PageCommandTargets),
      ),
    [tabs, exitFocusMode],
  );
  useEditingCommands({
    handleInsert() {},
    handleSelectAll() {},
    handleClearContent() {},
    openCompletion() {},
    validateMarkdown() {},
    insertCompletion() {},
    canEdit: () => true,
  });
  useKeyDispatcher(useCallback(() => settings.slice.shortcuts, [settings.slice.shortcuts]));
  return (
    <PageContexts value={context}>
      <EditorPane
        findBar={<FindBar controller={find.findController} darkMode={settings.slice.darkMode} />}
        markedRange={find.findController.currentMatch}
      />
    </PageContexts>
  );
}

const textArea = () => screen.getByTestId('editor-textarea') as HTMLTextAreaElement;
const status = () => screen.getByTestId('find-status').textContent;
const content = () => tabsView(context.tabStore).activeTab?.content;
const frame = () => act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
/** Lets the search that follows an edit of the text, and a worker's answer, arrive. */
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function openWith(text: string, readingMode = false) {
  const view = render(<Page />);
  act(() => context.handleContentChange(text));
  if (readingMode) view.rerender(<Page readingMode />);
  act(() => context.openFind(true));
}

function search(query: string) {
  fireEvent.change(screen.getByTestId('find-input'), { target: { value: query } });
}

const press = (key: string, shiftKey = false) =>
  fireEvent.keyDown(screen.getByTestId('find-input'), { key, shiftKey });
const click = (title: string) => act(() => fireEvent.click(screen.getByTitle(title)));

describe('finding', () => {
  it('counts from the first match, and Enter and Shift+Enter select around the list', async () => {
    openWith('one two one\nthree one');
    search('one');
    expect(status()).toBe('1 / 3');
    expect(textArea().selectionStart).toBe(textArea().selectionEnd);
    press('Enter');
    await frame();
    expect(status()).toBe('2 / 3');
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([8, 11]);
    press('Enter', true);
    press('Enter', true);
    await frame();
    expect(status()).toBe('3 / 3');
    expect(textArea().selectionStart).toBe(18);
  });

  it('keeps the focus in the field while stepping, with the current match drawn; Escape goes to it', async () => {
    openWith('apple one, apple two');
    const field = screen.getByTestId('find-input');
    act(() => field.focus());
    search('apple');
    const drawn = () => screen.queryAllByTestId('find-current-match').map((mark) => mark.textContent);
    expect(drawn()).toEqual(['apple']);
    press('Enter');
    await frame();
    expect(document.activeElement).toBe(field);
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([11, 16]);
    expect(drawn()).toEqual(['apple']);
    expect(screen.getByTestId('find-current-match').parentElement?.textContent).toBe('apple one, apple');
    act(() => void fireEvent.keyDown(field, { key: 'Escape' }));
    expect(document.activeElement).toBe(textArea());
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([11, 16]);
    expect(drawn()).toEqual([]);
  });

  it('shows "无匹配", an invalid expression in red, and nothing for an empty query', async () => {
    openWith('abc');
    expect(status()).toBe('');
    search('zzz');
    expect(status()).toBe('无匹配');
    click('正则表达式');
    search('(');
    await settle();
    expect(status()).toBe('正则表达式无效');
    expect(screen.getByTestId('find-status').className).toContain('text-red-500');
    press('Enter');
    await frame();
    expect(textArea().selectionStart).toBe(textArea().selectionEnd);
  });

  it('follows edits of the text while open', async () => {
    openWith('cat');
    search('cat');
    expect(status()).toBe('1 / 1');
    act(() => context.handleContentChange('cat cat cat'));
    await settle();
    expect(status()).toBe('1 / 3');
  });

  it('searches only while the bar is open; opening again searches the text of that moment', async () => {
    openWith('aaa');
    search('a');
    expect(status()).toBe('1 / 3');
    act(() => context.closeFind());
    expect(context.findController.store.get().matches).toEqual([]);
    act(() => context.handleContentChange('a a a a a'));
    await settle();
    expect(context.findController.store.get().matches).toEqual([]);
    act(() => context.openFind());
    expect(status()).toBe('1 / 5');
  });
});

describe('the page keys', () => {
  it('Ctrl+H opens the bar with its replace row; one Escape in its field closes it and ends focus mode', async () => {
    render(<Page />);
    act(() => toggleFocusMode());
    fireEvent.keyDown(document.body, { key: 'h', ctrlKey: true });
    await frame();
    expect(screen.getByTestId('replace-input')).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByTestId('find-input'));
    expect(focusMode).toBe(true);
    act(() => void fireEvent.keyDown(screen.getByTestId('find-input'), { key: 'Escape' }));
    expect(screen.queryByTestId('find-bar')).toBeNull();
    expect(focusMode).toBe(false);
  });
});

describe('replacing', () => {
  it('replaces all matches in one undo step, leaving image lines whole', async () => {
    openWith(`cat\n${IMAGE}\ncat cat`);
    search('cat');
    expect(status()).toBe('1 / 3');
    fireEvent.change(screen.getByTestId('replace-input'), { target: { value: '$&dog' } });
    await act(async () => {
      expect(await context.findController.replaceAll()).toBe(3);
    });
    expect(content()).toBe(`$&dog\n${IMAGE}\n$&dog $&dog`);
    expect(context.toastMessage).toBe('已替换 3 处');
    act(() => context.handleUndo());
    expect(content()).toBe(`cat\n${IMAGE}\ncat cat`);
  });

  it('replaces at the right place after a character that grows when lower-cased', async () => {
    openWith('İİ abc ABC');
    search('abc');
    fireEvent.change(screen.getByTestId('replace-input'), { target: { value: 'x' } });
    await act(() => context.findController.replaceAll());
    expect(content()).toBe('İİ x x');
  });

  it('replaces the current match of the text of this moment, not of a list found before an edit', async () => {
    openWith('a1 a2 a3');
    search('a');
    press('Enter');
    expect(status()).toBe('2 / 3');
    // An edit lands, and "替换" comes before the bar has searched the new text.
    act(() => context.handleContentChange('a0 a1 a2 a3'));
    fireEvent.change(screen.getByTestId('replace-input'), { target: { value: 'B' } });
    await act(() => context.findController.replaceCurrent());
    expect(content()).toBe('a0 B1 a2 a3');
    expect(context.toastMessage).toBe('已替换 1 处');
  });

  it('replaces with a regular expression through the worker, inserting the replacement literally', async () => {
    openWith('x1 y22 z333');
    click('正则表达式');
    search('\\d+');
    await settle();
    expect(status()).toBe('1 / 3');
    fireEvent.change(screen.getByTestId('replace-input'), { target: { value: '<$1>' } });
    await act(() => context.findController.replaceAll());
    expect(content()).toBe('x<$1> y<$1> z<$1>');
  });

  it('does nothing without matches', async () => {
    openWith('abc');
    search('zzz');
    await act(async () => {
      expect(await context.findController.replaceAll()).toBe(0);
      expect(await context.findController.replaceCurrent()).toBe(false);
    });
    expect(content()).toBe('abc');
    expect(context.toastMessage).toBe('');
  });

  it('leaves a tab shown in reading mode alone, though it finds in it', async () => {
    openWith('abc abc', true);
    expect(screen.queryByTestId('find-bar')).toBeNull();
    act(() => {
      context.findController.setQuery('abc');
      context.findController.setReplacement('x');
    });
    expect(context.findController.store.get().matches).toHaveLength(2);
    await act(async () => {
      expect(await context.findController.replaceAll()).toBe(0);
      expect(await context.findController.replaceCurrent()).toBe(false);
    });
    expect(content()).toBe('abc abc');
  });
});
