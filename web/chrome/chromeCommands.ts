// The operations the chrome owns itself: the sidebar and its panels, the toolbar's open and save
// menus and the choice of toolbar items.
import { useMemo, type Dispatch, type SetStateAction } from 'react';
import { FolderOpen, Layers, Save } from 'lucide-react';
import { useRegisteredCommands, type Command } from '../commands/registry';
import { useLatest } from '../workspace/useLatest';
import { TOOLBAR_ITEMS, type ToolbarConfig, type ToolbarItem } from '../workspace/settingsSchema';
import type { SidebarTab } from './useChromeSlice';
import { TOGGLE_TOOLBAR_ITEM } from './toolbarItems';

export interface ChromeCommandTargets {
  setSidebarOpen: Dispatch<SetStateAction<boolean>>;
  setSidebarTab: Dispatch<SetStateAction<SidebarTab>>;
  setShowOpenMenu: Dispatch<SetStateAction<boolean>>;
  setShowSaveMenu: Dispatch<SetStateAction<boolean>>;
  toolbarConfig(): ToolbarConfig;
  setToolbarConfig(config: ToolbarConfig): void;
}

const SIDEBAR_TABS: readonly SidebarTab[] = ['favorites', 'outline', 'history', 'snippets'];
const isSidebarTab = (value: unknown): value is SidebarTab => SIDEBAR_TABS.some((tab) => tab === value);
const isToolbarItem = (value: unknown): value is ToolbarItem => TOOLBAR_ITEMS.some((item) => item === value);

export function chromeCommands(targets: ChromeCommandTargets): Command[] {
  const { setSidebarOpen, setSidebarTab, setShowOpenMenu, setShowSaveMenu } = targets;
  return [
    {
      id: 'sidebar',
      label: '侧边栏',
      icon: Layers,
      wording: { hint: ' (收藏/大纲/历史)' },
      run: () => setSidebarOpen((open) => !open),
    },
    // At most one of the two file menus is open: opening one closes the other.
    {
      id: 'openMenu',
      label: '打开',
      icon: FolderOpen,
      run: () => {
        setShowOpenMenu((open) => !open);
        setShowSaveMenu(false);
      },
    },
    {
      id: 'saveMenu',
      label: '保存/导出',
      icon: Save,
      wording: { tooltip: '保存和导出' },
      run: () => {
        setShowSaveMenu((open) => !open);
        setShowOpenMenu(false);
      },
    },
    {
      id: 'sidebarPanel',
      label: '切换侧边栏面板',
      run: ({ subject } = {}) => {
        if (isSidebarTab(subject)) setSidebarTab(subject);
      },
    },
    {
      id: TOGGLE_TOOLBAR_ITEM,
      label: '显示或隐藏工具栏项',
      // A copy with the one item flipped: the toolbar redraws and the settings store keeps it.
      run: ({ subject } = {}) => {
        if (!isToolbarItem(subject)) return;
        const config = targets.toolbarConfig();
        targets.setToolbarConfig({ ...config, [subject]: !config[subject] });
      },
    },
  ];
}

export interface ChromeCommandInput extends Omit<ChromeCommandTargets, 'toolbarConfig'> {
  toolbarConfig: ToolbarConfig;
}

/** Registers the chrome's commands for the life of the page; they read the latest input. */
export function useChromeCommands(input: ChromeCommandInput): void {
  const current = useLatest(input);
  useRegisteredCommands(
    useMemo(
      () =>
        chromeCommands({
          setSidebarOpen: (update) => current.current.setSidebarOpen(update),
          setSidebarTab: (update) => current.current.setSidebarTab(update),
          setShowOpenMenu: (update) => current.current.setShowOpenMenu(update),
          setShowSaveMenu: (update) => current.current.setShowSaveMenu(update),
          toolbarConfig: () => current.current.toolbarConfig,
          setToolbarConfig: (config) => current.current.setToolbarConfig(config),
        }),
      [current],
    ),
  );
}
