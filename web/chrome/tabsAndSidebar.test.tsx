import { act, fireEvent, render, screen } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { registerCommands, type Command } from '../commands/registry';
import type { EditorTextHandle } from '../editor/editorTextHandle';
import { createTab, type DocumentTab } from '../workspace/documentTab';
import type { TabSummary } from '../workspace/tabStore';
import { chromeCommands, type ChromeCommandTargets } from './chromeCommands';
import { computeOutline } from './documentOutline';
import type { MenuPosition } from '../ui/menuPosition';
import { jumpToOutlineLine, lineStartOffset } from './outlineJump';
import { Sidebar } from './Sidebar';
import type { SidebarTab } from './useChromeSlice';
import { StatusBar } from './StatusBar';
import { TabBar } from './TabBar';
import { TabContextMenu } from './TabContextMenu';

const removals: (() => void)[] = [];
afterEach(() => {
  while (removals.length) removals.pop()!();
});
function register(...commands: Partial<Command>[]) {
  act(() => {
    removals.push(registerCommands(commands.map((c) => ({ label: c.id!, run: () => {}, ...c }) as Command)));
  });
}

const summaries = (tabs: DocumentTab[]): TabSummary[] =>
  tabs.map((tab) => ({
    id: tab.id,
    name: tab.currentFile || '未命名.md',
    title: tab.currentFile || '未命名.md',
    currentFile: tab.currentFile,
    unsaved: tab.content !== tab.initialSavedContent,
    readOnly: tab.readOnly,
  }));

describe('tab bar', () => {
  it('shows file names as text, the untitled name, and the unsaved mark', () => {
    const named = createTab('x', '<b>a]\\b\nc</b>.md');
    const untitled = { ...createTab(''), content: 'typed' };
    const entries = summaries([named, untitled]);
    render(
      <TabBar entries={entries} activeTabId={named.id} darkMode={false} setShowTabContextMenu={() => {}} />,
    );
    const labels = screen.getAllByTestId('tab-label');
    expect(labels.map((label) => label.textContent)).toEqual(['<b>a]\\b\nc</b>.md', '未命名.md']);
    expect(labels[0].children).toHaveLength(0);
    expect(
      screen.getAllByTestId('tab').map((tab) => tab.querySelector('[data-testid="tab-unsaved"]') !== null),
    ).toEqual([false, true]);
  });

  it('switches on a click, closes without switching, and opens its menu without switching', () => {
    const tabs = [createTab('', 'one.md'), createTab('', 'two.md')];
    const switchTab = vi.fn();
    const handleCloseTab = vi.fn();
    let menu: MenuPosition | null = null;
    register({ id: 'newFile' }, { id: 'switchTab', run: switchTab }, { id: 'closeTab', run: handleCloseTab });
    render(
      <TabBar
        entries={summaries(tabs)}
        activeTabId={tabs[0].id}
        darkMode
        setShowTabContextMenu={(m) => (menu = m as MenuPosition)}
      />,
    );
    const [, second] = screen.getAllByTestId('tab');
    fireEvent.click(second);
    expect(switchTab).toHaveBeenCalledWith({ subject: tabs[1].id });
    fireEvent.click(screen.getAllByTestId('tab-close')[1]);
    expect(handleCloseTab).toHaveBeenCalledWith({ subject: tabs[1].id });
    expect(switchTab).toHaveBeenCalledTimes(1);
    expect(fireEvent.contextMenu(second, { clientX: 40, clientY: 20 })).toBe(false);
    expect(menu).toEqual({ x: 40, y: 20 });
    expect(switchTab).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('tab-new').title).toBe('新建标签页');
  });

  it('draws no new-tab button while no command creates a tab', () => {
    render(<TabBar entries={[]} activeTabId={0} darkMode={false} setShowTabContextMenu={() => {}} />);
    expect(screen.queryByTestId('tab-new')).toBeNull();
  });
});

describe('tab menu', () => {
  it('lists the registered entries, runs one and closes', () => {
    const closeTab = vi.fn();
    const close = vi.fn();
    register({ id: 'newFile' }, { id: 'save' }, { id: 'closeTab', run: closeTab });
    render(<TabContextMenu position={{ x: 1020, y: 760 }} darkMode={false} close={close} />);
    const menu = screen.getByTestId('tab-context-menu');
    expect(menu.textContent).toBe('新建标签页+保存当前文件Ctrl+S关闭当前标签');
    expect({ left: menu.style.left, top: menu.style.top }).toEqual({ left: '804px', top: '568px' });
    fireEvent.click(screen.getByTestId('menu-closeTab'));
    expect(closeTab).toHaveBeenCalledTimes(1);
    expect(close).toHaveBeenCalledTimes(1);
  });
});

describe('sidebar', () => {
  function Harness({ outline, jump = () => {} }: { outline: string; jump?: (line: number) => void }) {
    const [tab, setTab] = useState<SidebarTab>('favorites');
    useEffect(() => {
      const targets = { setSidebarTab: setTab } as unknown as ChromeCommandTargets;
      return registerCommands(chromeCommands(targets).filter((command) => command.id === 'sidebarPanel'));
    }, []);
    return (
      <Sidebar
        width={260}
        sidebarTab={tab}
        darkMode={false}
        startResizeSidebar={() => {}}
        documentOutline={computeOutline(outline.split('\n'))}
        jumpToEntry={jump}
      />
    );
  }

  it.each([
    ['favorites', '暂无收藏文档，点击上方按钮添加当前文档到收藏'],
    ['outline', '暂无标题使用 # 标题 语法来创建大纲'],
    ['history', '暂无历史版本自动保存开启时，每次自动保存生成版本（默认 10 秒间隔）'],
    ['snippets', '暂无代码片段点击上方按钮新建，或直接用内置示例'],
  ])('shows the empty %s panel, without buttons whose operation is missing', (tab, text) => {
    render(<Harness outline="" />);
    fireEvent.click(screen.getByTestId(`sidebar-tab-${tab}`));
    const panel = screen.getByTestId(`sidebar-panel-${tab}`);
    expect(panel.textContent).toBe(text);
    expect(panel.querySelector('button')).toBeNull();
    expect(screen.getByTestId(`sidebar-tab-${tab}`).getAttribute('aria-pressed')).toBe('true');
  });

  it('indents outline entries by level and jumps to the clicked line', () => {
    const jump = vi.fn();
    render(<Harness outline={'# Top\ntext\n### Deep  '} jump={jump} />);
    fireEvent.click(screen.getByTestId('sidebar-tab-outline'));
    const entries = screen.getAllByTestId('outline-entry');
    expect(entries.map((e) => [e.textContent, e.style.paddingLeft])).toEqual([
      ['#Top', '12px'],
      ['###Deep', '36px'],
    ]);
    fireEvent.click(entries[1]);
    expect(jump).toHaveBeenCalledWith(1);
  });
});

describe('outline jump', () => {
  function fakeHandle(value: string, element: HTMLTextAreaElement | null) {
    const calls: string[] = [];
    const handle = {
      element,
      value,
      focus: () => calls.push('focus'),
      setSelectionRange: (start: number, end: number) => calls.push(`select ${start}-${end}`),
    } as unknown as EditorTextHandle;
    return { handle, calls };
  }

  it('focuses, scrolls with a margin above and puts the caret at the line start of the display text', () => {
    // Line 1 is an image line shown folded; the heading's line number is the same in both texts.
    const display = 'intro\n[图片: cat]\n## Heading';
    const { handle, calls } = fakeHandle(display, document.createElement('textarea'));
    const scroller = document.createElement('div');
    Object.defineProperty(scroller, 'scrollTop', { value: 500, writable: true });
    jumpToOutlineLine({ handle, scroller, lineHeightPx: 40 }, 2);
    expect(calls).toEqual([
      'focus',
      `select ${display.indexOf('## Heading')}-${display.indexOf('## Heading')}`,
    ]);
    expect(scroller.scrollTop).toBe(32);
    jumpToOutlineLine({ handle, scroller, lineHeightPx: 40 }, 0);
    expect(scroller.scrollTop).toBe(0);
  });

  it('does nothing without a text area, and ignores a caret that cannot be set', () => {
    const { handle, calls } = fakeHandle('a', null);
    jumpToOutlineLine({ handle, scroller: undefined, lineHeightPx: 20 }, 0);
    expect(calls).toEqual([]);
    const failing = {
      ...fakeHandle('a', document.createElement('textarea')).handle,
      focus() {},
      setSelectionRange() {
        throw new Error('detached');
      },
    } as unknown as EditorTextHandle;
    expect(() =>
      jumpToOutlineLine({ handle: failing, scroller: undefined, lineHeightPx: 20 }, 0),
    ).not.toThrow();
  });

  it.each([
    ['a\nbb\nccc', 0, 0],
    ['a\nbb\nccc', 2, 5],
    ['a\nbb', 5, 4],
    ['\r\n\r\n# x', 2, 4],
  ])('finds the start of a line in %j', (text, line, offset) => {
    expect(lineStartOffset(text, line)).toBe(offset);
  });
});

describe('status bar', () => {
  it.each([
    [false, '已保存', 'text-green-500'],
    [true, '未保存', 'text-yellow-500'],
  ])('shows the counts and the saved state (unsaved: %s)', (unsaved, state, colour) => {
    render(<StatusBar tabCount={3} characters={12} lines={4} unsaved={unsaved} darkMode={false} />);
    expect(screen.getByTestId('status-bar').textContent).toBe(
      `标签页: 3字符数: 12 | 行数: 4${state} |  Ctrl+S 保存 | Ctrl+Z 撤销 | Ctrl+A 全选`,
    );
    expect(screen.getByTestId('status-saved').className).toContain(colour);
  });
});
