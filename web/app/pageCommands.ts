// The page's own operations as commands: documents and tabs, the views, focus mode, About and the
// recent files. Toolbar buttons, menus and keys find them by id in the registry.
import { useEffect, useLayoutEffect, useMemo } from 'react';
import { Clock, Eye, FileText, Focus, Info, Lock, Maximize2, Redo, Save, Undo, X } from 'lucide-react';
import {
  refreshCommandState,
  useRegisteredCommands,
  type Command,
  type CommandInvocation,
} from '../commands/registry';
import type { PopupAnchor } from '../ui/menuPosition';
import { useLatest } from '../workspace/useLatest';
import { activeTabOf, type TabStore } from '../workspace/tabStore';
import type { TabsSlice } from '../workspace/useTabs';

/** What the page commands act on; each field is an operation or a current flag of its slice. */
export interface PageCommandTargets {
  tabs: TabsSlice;
  handleOpenFile: () => unknown;
  handleSaveFile: () => unknown;
  toggleReadingMode: () => void;
  setShowPreview: (update: (shown: boolean) => boolean) => void;
  focusMode: boolean;
  toggleFocusMode: () => void;
  exitFocusMode: () => void;
  setShowAbout: (show: boolean) => void;
  recentFileCount: number;
  setShowRecentFiles: (update: (shown: boolean) => boolean) => void;
  setRecentFilesAnchor: (anchor: PopupAnchor | null) => void;
  clearRecentFiles: () => void;
}

function historyAt(store: TabStore, step: -1 | 1): boolean {
  const tab = activeTabOf(store.get());
  if (!tab) return false;
  return step < 0 ? tab.historyIndex > 0 : tab.historyIndex < tab.history.length - 1;
}

/** The commands over the current targets; `now()` is read when a command runs or is asked. */
export function pageCommands(now: () => PageCommandTargets): Command[] {
  const tabs = () => now().tabs;
  const activeId = () => {
    const store = tabs().tabStore.get();
    return activeTabOf(store)?.id;
  };
  // A tab's own control names its tab as the subject; keys and menus act on the active tab.
  const withActive =
    (act: (id: number) => void) =>
    ({ subject }: CommandInvocation = {}) => {
      const id = typeof subject === 'number' ? subject : activeId();
      if (id !== undefined) act(id);
    };
  return [
    { id: 'newFile', label: '新建文件', icon: FileText, run: () => tabs().handleNewFile() },
    { id: 'openFileDialog', label: '打开文件', icon: FileText, run: () => void now().handleOpenFile() },
    {
      id: 'save',
      label: '保存',
      icon: Save,
      keys: { shortcut: 'save' },
      wording: { menu: '保存文件', keyTable: '保存文件' },
      run: () => void now().handleSaveFile(),
    },
    {
      id: 'undo',
      label: '撤销',
      icon: Undo,
      keys: { shortcut: 'undo', scope: 'editor' },
      isEnabled: () => historyAt(tabs().tabStore, -1),
      run: () => tabs().handleUndo(),
    },
    {
      id: 'redo',
      label: '重做',
      icon: Redo,
      keys: { shortcut: 'redo', scope: 'editor' },
      isEnabled: () => historyAt(tabs().tabStore, 1),
      run: () => tabs().handleRedo(),
    },
    { id: 'closeTab', label: '关闭标签页', icon: X, run: withActive((id) => tabs().handleCloseTab(id)) },
    { id: 'switchTab', label: '切换标签页', run: withActive((id) => tabs().switchTab(id)) },
    {
      id: 'toggleReadOnly',
      label: '切换只读',
      icon: Lock,
      run: withActive((id) => tabs().toggleTabReadOnly(id)),
    },
    { id: 'readingMode', label: '阅读模式', icon: Maximize2, run: () => now().toggleReadingMode() },
    {
      id: 'preview',
      label: '预览面板',
      icon: Eye,
      wording: { hint: '（长文档可关闭以提升输入流畅度）' },
      run: () => now().setShowPreview((shown) => !shown),
    },
    {
      id: 'focusMode',
      label: '专注模式',
      icon: Focus,
      wording: { hint: '（Esc 退出）' },
      run: () => now().toggleFocusMode(),
    },
    {
      id: 'exitFocusMode',
      label: '退出专注模式',
      keys: { combo: 'escape' },
      isEnabled: () => now().focusMode,
      run: () => now().exitFocusMode(),
    },
    { id: 'about', label: '关于', icon: Info, run: () => now().setShowAbout(true) },
    {
      id: 'recentFiles',
      label: '最近文件',
      icon: Clock,
      run: (invocation?: CommandInvocation) => {
        now().setRecentFilesAnchor(invocation?.anchor ?? null);
        now().setShowRecentFiles((shown) => !shown);
      },
    },
    {
      id: 'clearRecentFiles',
      label: '清空最近文件',
      isEnabled: () => now().recentFileCount > 0,
      run: () => now().clearRecentFiles(),
    },
  ];
}

/**
 * Registers the page commands for the life of the page. The targets are taken in after each
 * commit; the enabled answers are refreshed then and on every change of the tabs (undo and redo
 * follow the active tab's history).
 */
export function usePageCommands(targets: PageCommandTargets): void {
  const current = useLatest(targets);
  useLayoutEffect(() => refreshCommandState());
  useRegisteredCommands(useMemo(() => pageCommands(() => current.current), [current]));
  const store = targets.tabs.tabStore;
  useEffect(() => store.subscribe(refreshCommandState), [store]);
}
