import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useTabs } from './useTabs';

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
    const { tabs, activeTabId, activeTab, anyUnsaved } = result.current.slice;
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
      expect(renderTabs().result.current.slice.activeTab?.content).toBe('# welcome');
    } finally {
      spy.mockRestore();
    }
  });
});

describe('operations apply to the state current when they run', () => {
  it('an edit queued with a switch lands in the newly active tab', () => {
    const { result } = renderTabs();
    act(() => result.current.openNewTab('second'));
    const [first, second] = result.current.slice.tabs;
    act(() => {
      result.current.slice.switchTab(first.id);
      result.current.slice.handleContentChange('edited');
    });
    expect(result.current.slice.tabs.map((tab) => tab.content)).toEqual(['edited', 'second']);
    expect(result.current.slice.anyUnsaved).toBe(true);
    expect(second.content).toBe('second');
  });

  it('undo and redo follow the active tab and keep each history apart', () => {
    const { result } = renderTabs();
    act(() => result.current.slice.handleContentChange('one'));
    act(() => result.current.openNewTab('x', 'x.md'));
    act(() => result.current.slice.handleContentChange('y'));
    act(() => result.current.slice.handleUndo());
    expect(result.current.slice.activeTab?.content).toBe('x');
    act(() => result.current.slice.switchTab(result.current.slice.tabs[0].id));
    act(() => result.current.slice.handleUndo());
    expect(result.current.slice.tabs.map((tab) => tab.content)).toEqual(['# welcome', 'x']);
    act(() => result.current.slice.handleRedo());
    expect(result.current.slice.activeTab?.content).toBe('one');
  });

  it('setActiveTabState replaces only the active record', () => {
    const { result } = renderTabs();
    act(() => result.current.openNewTab('b'));
    act(() => result.current.setActiveTabState((tab) => ({ ...tab, initialSavedContent: 'saved' })));
    expect(result.current.slice.tabs.map((tab) => tab.initialSavedContent)).toEqual(['# welcome', 'saved']);
  });
});

describe('closing', () => {
  it('asks about an unsaved tab without a file as "未命名.md" and closes nothing', () => {
    const { result } = renderTabs();
    const askToCloseTab = vi.fn();
    const onTabClosed = vi.fn();
    result.current.links.current = { askToCloseTab, onTabClosed };
    act(() => result.current.slice.handleContentChange('changed'));
    const id = result.current.slice.activeTabId;
    const event = { stopPropagation: vi.fn() };
    act(() => result.current.slice.handleCloseTab(id, event));
    expect(event.stopPropagation).toHaveBeenCalled();
    expect(askToCloseTab).toHaveBeenCalledWith({ tabId: id, filename: '未命名.md' });
    expect(onTabClosed).not.toHaveBeenCalled();
    expect(result.current.slice.tabs).toHaveLength(1);
  });

  it('closes a saved tab at once and reports it closed', () => {
    const { result } = renderTabs();
    const onTabClosed = vi.fn();
    result.current.links.current = { onTabClosed };
    act(() => result.current.openNewTab('b', 'b.md'));
    const id = result.current.slice.activeTabId;
    act(() => result.current.slice.handleCloseTab(id));
    expect(onTabClosed).toHaveBeenCalledWith(id);
    expect(result.current.slice.tabs.map((tab) => tab.content)).toEqual(['# welcome']);
  });

  it('ignores ids no tab has', () => {
    const { result } = renderTabs();
    const onTabClosed = vi.fn();
    result.current.links.current = { onTabClosed };
    act(() => result.current.doCloseTab(12345));
    act(() => result.current.slice.toggleTabReadOnly(12345));
    expect(onTabClosed).not.toHaveBeenCalled();
    expect(result.current.slice.tabs).toHaveLength(1);
  });
});

it('switching closes the popups tied to the old tab', () => {
  const { result } = renderTabs();
  const onSwitchTab = vi.fn();
  result.current.links.current = { onSwitchTab };
  act(() => result.current.slice.switchTab(result.current.slice.activeTabId));
  expect(onSwitchTab).toHaveBeenCalledTimes(1);
});

it('recomputes lines only when the active text changes', () => {
  const { result, rerender } = renderTabs();
  act(() => result.current.slice.handleContentChange('a\nb\n'));
  const lines = result.current.slice.lines;
  expect(lines).toEqual(['a', 'b', '']);
  act(() => result.current.slice.toggleTabReadOnly(result.current.slice.activeTabId));
  rerender();
  expect(result.current.slice.lines).toBe(lines);
  expect(result.current.slice.activeTab?.readOnly).toBe(true);
});

it('takes the lines an edit hands over, and reuses the lines of recent texts on undo and redo', () => {
  const { result } = renderTabs();
  const handed = ['a', 'b'];
  act(() => result.current.slice.handleContentChange('a\nb', handed));
  expect(result.current.slice.lines).toBe(handed);
  act(() => result.current.slice.handleContentChange('a\nb\nc'));
  const split = result.current.slice.lines;
  expect(split).toEqual(['a', 'b', 'c']);
  act(() => result.current.slice.handleUndo());
  expect(result.current.slice.lines).toBe(handed);
  act(() => result.current.slice.handleRedo());
  expect(result.current.slice.lines).toBe(split);
  // A text seen long ago is split again, and right.
  for (const text of ['1', '2', '3', '4', '5']) act(() => result.current.slice.handleContentChange(text));
  for (let i = 0; i < 6; i++) act(() => result.current.slice.handleUndo());
  expect(result.current.slice.lines).toEqual(['a', 'b']);
  expect(result.current.slice.lines).not.toBe(handed);
});

it('marks an HTML document by its file name', () => {
  const { result } = renderTabs();
  act(() => result.current.openNewTab('<p>', 'page.HTML', true));
  expect(result.current.slice.isHtmlDoc).toBe(true);
});
