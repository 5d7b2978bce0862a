import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { changeAt, historyText } from './documentTab';
import { tabsView } from './testing/tabsView';
import { useTabs } from './useTabs';

const view = (result: { current: ReturnType<typeof useTabs> }) => tabsView(result.current.slice.tabStore);

function renderTabs(welcomeDocument = '# welcome') {
  return renderHook(() => useTabs(welcomeDocument));
}

describe('tabs at start', () => {
  it.each([
    ['no welcome flag', null, '# welcome'],
    ['the flag "true"', 'true', ''],
    ['any other flag', 'yes', '# welcome'],
  ])('with %s the one tab holds the right text', (_, flag, text) => {
    if (flag !== null) localStorage.setItem('quillmere-welcomed', flag);
    const { result } = renderTabs();
    const { tabs, activeTabId, activeTab, anyUnsaved } = view(result);
    expect(tabs).toHaveLength(1);
    expect(activeTabId).toBe(tabs[0].id);
    expect(activeTab).toMatchObject({ content: text, currentFile: null, readOnly: false });
    expect(anyUnsaved).toBe(false);
  });

  it('falls back to the welcome document when storage cannot be read', () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    try {
      expect(view(renderTabs().result).activeTab?.content).toBe('# welcome');
    } finally {
      spy.mockRestore();
    }
  });
});

describe('operations apply to the state current when they run', () => {
  it('an edit queued with a switch lands in the newly active tab', () => {
    const { result } = renderTabs();
    act(() => result.current.openNewTab('second'));
    const [first, second] = view(result).tabs;
    act(() => {
      result.current.slice.switchTab(first.id);
      result.current.slice.handleContentChange('edited');
    });
    expect(view(result).tabs.map((tab) => tab.content)).toEqual(['edited', 'second']);
    expect(view(result).anyUnsaved).toBe(true);
    expect(second.content).toBe('second');
  });

  it('undo and redo follow the active tab and keep each history apart', () => {
    const { result } = renderTabs();
    act(() => result.current.slice.handleContentChange('one'));
    act(() => result.current.openNewTab('x', 'x.md'));
    act(() => result.current.slice.handleContentChange('y'));
    act(() => result.current.slice.handleUndo());
    expect(view(result).activeTab?.content).toBe('x');
    act(() => result.current.slice.switchTab(view(result).tabs[0].id));
    act(() => result.current.slice.handleUndo());
    expect(view(result).tabs.map((tab) => tab.content)).toEqual(['# welcome', 'x']);
    act(() => result.current.slice.handleRedo());
    expect(view(result).activeTab?.content).toBe('one');
  });

  it('takes a change handed with an edit only while the tab still has the lines it was made on', () => {
    const { result } = renderTabs('one\ntwo');
    const store = result.current.slice.tabStore;
    const before = store.linesOfTab(view(result).activeTab!);
    // Another edit lands first: the handed change (made on the older lines) would undo wrongly.
    act(() => result.current.slice.handleContentChange('one\n2'));
    const stale = { fromLines: before, change: changeAt(4, 'two', 'TWO') };
    act(() => result.current.slice.handleContentChange('one\n2!', undefined, stale));
    const fitting = {
      fromLines: store.linesOfTab(view(result).activeTab!),
      change: changeAt(0, 'one', 'ONE'),
    };
    act(() => result.current.slice.handleContentChange('ONE\n2!', ['ONE', '2!'], fitting));
    expect(view(result).lines).toEqual(['ONE', '2!']);
    const texts: string[] = [];
    for (let step = 0; step < 3; step++) {
      act(() => result.current.slice.handleUndo());
      texts.push(view(result).activeTab!.content);
    }
    expect(texts).toEqual(['one\n2!', 'one\n2', 'one\ntwo']);
  });

  it('markSaved records the save on the tab it names, whichever is active', () => {
    const { result } = renderTabs();
    const first = view(result).activeTabId;
    act(() => result.current.slice.handleContentChange('draft'));
    act(() => result.current.openNewTab('b'));
    act(() => result.current.slice.markSaved(first, 'draft', '/notes/a.md'));
    expect(view(result).tabs.map((tab) => [tab.initialSavedContent, tab.currentFile])).toEqual([
      ['draft', '/notes/a.md'],
      ['b', null],
    ]);
    expect(view(result).anyUnsaved).toBe(false);
  });
});

describe('applyEditToTab', () => {
  type Case = [
    name: string,
    prepare: (tabs: ReturnType<typeof useTabs>, id: number) => void,
    toast: string | null,
  ];
  const cases: Case[] = [
    ['applies to an inactive tab that still holds the text', (tabs) => void tabs.openNewTab('other'), null],
    ['refuses a closed tab', (tabs, id) => tabs.doCloseTab(id), '文档已关闭，修改未应用'],
    ['refuses a read-only tab', (tabs, id) => tabs.slice.toggleTabReadOnly(id), '文档为只读，修改未应用'],
    [
      'refuses a tab edited since',
      (tabs) => tabs.slice.handleContentChange('newer'),
      '文档已被修改，修改未应用',
    ],
  ];
  it.each(cases)('%s', (_, prepare, toast) => {
    const toasts: string[] = [];
    const { result } = renderHook(() => useTabs('start', (message) => toasts.push(message)));
    const id = view(result).activeTabId;
    act(() => prepare(result.current, id));
    const before = result.current.slice.tabStore.get();
    let applied = false;
    act(() => {
      applied = result.current.slice.applyEditToTab(id, 'start', 'formatted');
    });
    expect(applied).toBe(toast === null);
    expect(toasts).toEqual(toast === null ? [] : [toast]);
    if (toast !== null) {
      expect(result.current.slice.tabStore.get()).toBe(before);
      return;
    }
    const tab = view(result).tabs.find((t) => t.id === id)!;
    expect(tab.content).toBe('formatted');
    // One undo step takes it back.
    expect(tab.historyIndex).toBe(tab.history.length - 1);
    expect([historyText(tab, tab.historyIndex - 1), historyText(tab, tab.historyIndex)]).toEqual([
      'start',
      'formatted',
    ]);
    expect(view(result).activeTab?.content).toBe('other');
  });
});

describe('closing', () => {
  it('asks about an unsaved tab without a file as "未命名.md" and closes nothing', () => {
    const { result } = renderTabs();
    const askToCloseTab = vi.fn();
    const onTabClosed = vi.fn();
    result.current.links.current = { askToCloseTab, onTabClosed };
    act(() => result.current.slice.handleContentChange('changed'));
    const id = view(result).activeTabId;
    const event = { stopPropagation: vi.fn() };
    act(() => result.current.slice.handleCloseTab(id, event));
    expect(event.stopPropagation).toHaveBeenCalled();
    expect(askToCloseTab).toHaveBeenCalledWith({ tabId: id, filename: '未命名.md' });
    expect(onTabClosed).not.toHaveBeenCalled();
    expect(view(result).tabs).toHaveLength(1);
  });

  it('closes a saved tab at once and reports it closed', () => {
    const { result } = renderTabs();
    const onTabClosed = vi.fn();
    result.current.links.current = { onTabClosed };
    act(() => result.current.openNewTab('b', 'b.md'));
    const id = view(result).activeTabId;
    act(() => result.current.slice.handleCloseTab(id));
    expect(onTabClosed).toHaveBeenCalledWith(id);
    expect(view(result).tabs.map((tab) => tab.content)).toEqual(['# welcome']);
  });

  it('ignores ids no tab has', () => {
    const { result } = renderTabs();
    const onTabClosed = vi.fn();
    result.current.links.current = { onTabClosed };
    act(() => result.current.doCloseTab(12345));
    act(() => result.current.slice.toggleTabReadOnly(12345));
    expect(onTabClosed).not.toHaveBeenCalled();
    expect(view(result).tabs).toHaveLength(1);
  });
});

it('switching closes the popups tied to the old tab', () => {
  const { result } = renderTabs();
  const onSwitchTab = vi.fn();
  result.current.links.current = { onSwitchTab };
  act(() => result.current.slice.switchTab(view(result).activeTabId));
  expect(onSwitchTab).toHaveBeenCalledTimes(1);
});

it('recomputes lines only when the active text changes', () => {
  const { result, rerender } = renderTabs();
  act(() => result.current.slice.handleContentChange('a\nb\n'));
  const lines = view(result).lines;
  expect(lines).toEqual(['a', 'b', '']);
  act(() => result.current.slice.toggleTabReadOnly(view(result).activeTabId));
  rerender();
  expect(view(result).lines).toBe(lines);
  expect(view(result).activeTab?.readOnly).toBe(true);
});

it('takes the lines an edit hands over, and reuses the lines of recent texts on undo and redo', () => {
  const { result } = renderTabs();
  const handed = ['a', 'b'];
  act(() => result.current.slice.handleContentChange('a\nb', handed));
  expect(view(result).lines).toBe(handed);
  act(() => result.current.slice.handleContentChange('a\nb\nc'));
  const split = view(result).lines;
  expect(split).toEqual(['a', 'b', 'c']);
  act(() => result.current.slice.handleUndo());
  expect(view(result).lines).toBe(handed);
  act(() => result.current.slice.handleRedo());
  expect(view(result).lines).toBe(split);
  // A text seen long ago (each later text was shown, so read) is split again, and right.
  for (const text of ['1', '2', '3', '4', '5']) {
    act(() => result.current.slice.handleContentChange(text));
    expect(view(result).lines).toEqual([text]);
  }
  for (let i = 0; i < 6; i++) act(() => result.current.slice.handleUndo());
  expect(view(result).lines).toEqual(['a', 'b']);
  expect(view(result).lines).not.toBe(handed);
});

it('marks an HTML document by its file name', () => {
  const { result } = renderTabs();
  act(() => result.current.openNewTab('<p>', 'page.HTML', true));
  expect(view(result).isHtmlDoc).toBe(true);
});
