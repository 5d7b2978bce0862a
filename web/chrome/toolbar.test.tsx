import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  registerCommands,
  refreshCommandState,
  type Command,
  type CommandInvocation,
} from '../commands/registry';
import { defaultToolbarConfig, type ToolbarConfig } from '../workspace/settingsSchema';
import type { MenuPosition } from '../ui/menuPosition';
import { chromeCommands, type ChromeCommandTargets } from './chromeCommands';
import { Toolbar, type ToolbarProps } from './Toolbar';
import { ToolbarMenu } from './ToolbarMenu';

const removals: (() => void)[] = [];
afterEach(() => {
  while (removals.length) removals.pop()!();
});

function register(...commands: Partial<Command>[]) {
  const full = commands.map((c) => ({ label: c.id!, run: () => {}, ...c }) as Command);
  act(() => {
    removals.push(registerCommands(full));
  });
  return full;
}

let toolbarMenuAt: MenuPosition | null = null;

function Harness(overrides: Partial<ToolbarProps>) {
  const [showOpenMenu, setShowOpenMenu] = useState(false);
  const [showSaveMenu, setShowSaveMenu] = useState(false);
  const [menu, setShowToolbarMenu] = useState<MenuPosition | null>(null);
  toolbarMenuAt = menu;
  // The chrome's own commands behind the open and save buttons.
  useEffect(() => {
    const targets = { setShowOpenMenu, setShowSaveMenu } as unknown as ChromeCommandTargets;
    return registerCommands(
      chromeCommands(targets).filter((c) => c.id === 'openMenu' || c.id === 'saveMenu'),
    );
  }, []);
  return (
    <Toolbar
      darkMode={false}
      toolbarConfig={defaultToolbarConfig()}
      readingMode={false}
      showPreview={false}
      sidebarOpen={false}
      focusMode={false}
      anyUnsaved={false}
      recentFileCount={0}
      showOpenMenu={showOpenMenu}
      showSaveMenu={showSaveMenu}
      setShowOpenMenu={setShowOpenMenu}
      setShowSaveMenu={setShowSaveMenu}
      setShowToolbarMenu={setShowToolbarMenu}
      {...overrides}
    />
  );
}

const buttons = () =>
  screen.queryAllByRole('button').map((b) => b.getAttribute('data-testid')!.replace('toolbar-', ''));

describe('toolbar', () => {
  it('draws only registered commands, in toolbar order, and drops them when unregistered', () => {
    register({ id: 'sidebar' }, { id: 'newFile' }, { id: 'preview' }, { id: 'selectAll' }, { id: 'find' });
    render(<Harness />);
    expect(buttons()).toEqual(['newFile', 'find', 'selectAll', 'preview', 'sidebar']);
    act(() => removals.shift()!());
    expect(buttons()).toEqual([]);
  });

  it('with every item switched off keeps the six separators, About and the status corner', () => {
    register({ id: 'newFile' }, { id: 'about' }, { id: 'undo' }, { id: 'save' });
    const config = Object.fromEntries(
      Object.keys(defaultToolbarConfig()).map((k) => [k, false]),
    ) as ToolbarConfig;
    render(<Harness toolbarConfig={config} anyUnsaved autoSaveStatus="已自动保存" />);
    expect(buttons()).toEqual(['about']);
    expect(screen.getAllByTestId('toolbar-separator')).toHaveLength(6);
    const status = screen.getByTestId('toolbar-status');
    expect(status.textContent).toBe('*已自动保存');
    expect(within(status).getByTitle('有未保存的更改')).toBeTruthy();
  });

  it('runs a command on click, with the button as the anchor; a disabled one ignores clicks', () => {
    let anchor: unknown = 'unset';
    let undoable = false;
    const emoji = vi.fn((invocation?: CommandInvocation) => (anchor = invocation?.anchor));
    const undo = vi.fn();
    register({ id: 'emoji', run: emoji }, { id: 'undo', run: undo, isEnabled: () => undoable });
    render(<Harness />);
    fireEvent.click(screen.getByTestId('toolbar-emoji'));
    expect(emoji).toHaveBeenCalledTimes(1);
    expect(anchor).toEqual({ left: 0, bottom: 0 });

    const undoButton = screen.getByTestId('toolbar-undo') as HTMLButtonElement;
    expect(undoButton.disabled).toBe(true);
    expect(undoButton.className).toContain('opacity-50');
    fireEvent.click(undoButton);
    expect(undo).not.toHaveBeenCalled();
    undoable = true;
    act(() => refreshCommandState());
    fireEvent.click(undoButton);
    expect(undo).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['readingMode', { readingMode: true }, 'bg-green-100'],
    ['preview', { showPreview: true }, 'bg-blue-100'],
    ['sidebar', { sidebarOpen: true }, 'bg-blue-100'],
  ])('shows %s as active', (id, props, tint) => {
    register({ id });
    const { rerender } = render(<Harness />);
    expect(screen.getByTestId(`toolbar-${id}`).className).not.toContain(tint);
    rerender(<Harness {...props} />);
    expect(screen.getByTestId(`toolbar-${id}`).className).toContain(tint);
  });

  it('marks About while an update is available', () => {
    register({ id: 'about', label: '关于' });
    const { rerender } = render(<Harness updaterState="idle" />);
    expect(screen.getByTestId('toolbar-about').title).toBe('关于');
    expect(screen.queryByTestId('update-dot')).toBeNull();
    rerender(<Harness updaterState="available" />);
    expect(screen.getByTestId('toolbar-about').title).toBe('关于（发现新版本，可在此更新）');
    expect(screen.getByTestId('update-dot')).toBeTruthy();
    rerender(<Harness updaterState="downloading" />);
    expect(screen.queryByTestId('update-dot')).toBeNull();
  });

  it('opens at most one of the open and save menus, and a chosen item closes its menu', () => {
    const open = vi.fn();
    register(
      { id: 'openFileDialog', label: '打开文件', run: open },
      { id: 'save', label: '保存', keys: { shortcut: 'save' }, wording: { menu: '保存文件' } },
      { id: 'exportPdf', label: '导出 PDF' },
      { id: 'recentFiles', label: '最近文件' },
    );
    render(<Harness recentFileCount={10} />);
    fireEvent.click(screen.getByTestId('toolbar-open'));
    const menu = screen.getByTestId('open-menu');
    expect(menu.textContent).toBe('打开文件最近文件 (10)');
    expect(menu.querySelectorAll('[role="separator"]')).toHaveLength(1);
    fireEvent.click(screen.getByTestId('toolbar-save'));
    expect(screen.queryByTestId('open-menu')).toBeNull();
    expect(screen.getByTestId('save-menu').textContent).toBe('保存文件 (Ctrl+S)导出 PDF');
    fireEvent.click(screen.getByTestId('toolbar-open'));
    expect(screen.queryByTestId('save-menu')).toBeNull();
    fireEvent.click(screen.getByTestId('menu-openFileDialog'));
    expect(open).toHaveBeenCalledTimes(1);
    expect(screen.queryByTestId('open-menu')).toBeNull();
  });

  it('shows no recent-file count for an empty list, and no file menu without any item', () => {
    register({ id: 'recentFiles', label: '最近文件' });
    render(<Harness />);
    expect(screen.queryByTestId('toolbar-save')).toBeNull();
    fireEvent.click(screen.getByTestId('toolbar-open'));
    expect(screen.getByTestId('open-menu').textContent).toBe('最近文件');
  });

  it('opens the customisation menu at the pointer on a right click anywhere on the row', () => {
    render(<Harness />);
    const row = screen.getByTestId('toolbar-row');
    const event = fireEvent.contextMenu(row, { clientX: 30, clientY: 12 });
    expect(event).toBe(false);
    expect(toolbarMenuAt).toEqual({ x: 30, y: 12 });
  });
});

describe('toolbar customisation menu', () => {
  function MenuHarness({ onChange }: { onChange: (config: ToolbarConfig) => void }) {
    const [config, setConfig] = useState(defaultToolbarConfig());
    // The check boxes run the chrome's command, which reads and writes the configuration.
    const latest = { config };
    useEffect(() => {
      const targets = {
        toolbarConfig: () => latest.config,
        setToolbarConfig: (next: ToolbarConfig) => {
          latest.config = next;
          setConfig(next);
          onChange(next);
        },
      } as unknown as ChromeCommandTargets;
      return registerCommands(chromeCommands(targets).filter((c) => c.id === 'toggleToolbarItem'));
    });
    return <ToolbarMenu position={{ x: 5, y: 5 }} toolbarConfig={config} darkMode />;
  }

  it('lists the thirty items in label order and flips one key per change', () => {
    register(
      { id: 'redo', label: '重做' },
      { id: 'selectAll', label: '全选' },
      { id: 'find', label: '查找替换' },
      { id: 'heading1', label: '一级标题' },
      { id: 'emoji', label: '表情' },
    );
    const changes: ToolbarConfig[] = [];
    render(<MenuHarness onChange={(c) => changes.push(c)} />);
    const boxes = screen.getAllByRole('checkbox') as HTMLInputElement[];
    expect(boxes).toHaveLength(30);
    expect(boxes.slice(4, 8).map((b) => b.parentElement!.textContent)).toEqual([
      '重做',
      '全选',
      '查找替换',
      '一级标题',
    ]);
    expect(boxes.every((b) => b.checked)).toBe(true);
    // A click on the row's text flips the box too.
    fireEvent.click(screen.getByText('表情'));
    fireEvent.click(screen.getByTestId('toolbar-menu-help'));
    fireEvent.click(screen.getByText('表情'));
    expect(
      changes.map((c) =>
        Object.entries(c)
          .filter(([, on]) => !on)
          .map(([k]) => k),
      ),
    ).toEqual([['emoji'], ['emoji', 'help'], ['help']]);
    expect(screen.getByTestId('toolbar-menu')).toBeTruthy();
  });

  it.each([
    [
      { x: 100, y: 50 },
      { left: '100px', top: '50px' },
    ],
    [
      { x: 1000, y: 760 },
      { left: '784px', top: '468px' },
    ],
  ])('stays inside the window when opened at %o', (position, expected) => {
    render(<ToolbarMenu position={position} toolbarConfig={defaultToolbarConfig()} darkMode={false} />);
    const style = screen.getByTestId('toolbar-menu').style;
    expect({ left: style.left, top: style.top }).toEqual(expected);
  });
});
