// The window's chrome as App places it: the props of the toolbar, tab bar, sidebar and status bar
// built from the page state so that each changes only when what its component shows changes.
// The components are memoised; a keystroke thus re-renders the status bar's counts, and the tab
// bar only when a tab's unsaved mark flips.
import { useCallback, useRef } from 'react';
import type { OutlineEntry } from './documentOutline';
import type { AppContextValue } from '../workspace/AppContext';
import { jumpToOutlineLine } from './outlineJump';
import type { SidebarProps } from './Sidebar';
import type { StatusBarProps } from './StatusBar';
import type { TabBarProps } from './TabBar';
import { statusCounts } from './statusCounts';
import { useTabEntries } from './tabEntries';
import type { ToolbarProps } from './Toolbar';

/** Values some later parts add to the page state; absent until they do. */
interface LaterState {
  autoSaveStatus?: string;
  updaterState?: string;
}

export interface WindowChromeProps {
  toolbar: ToolbarProps;
  tabBar: TabBarProps;
  /** Null while the sidebar is closed or reading mode hides it. */
  sidebar: SidebarProps | null;
  statusBar: StatusBarProps;
}

function sameHeadings(a: readonly OutlineEntry[], b: readonly OutlineEntry[]): boolean {
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index += 1) {
    if (a[index].level !== b[index].level || a[index].text !== b[index].text) return false;
  }
  return true;
}

/**
 * The outline as the sidebar shows it: a line break above a heading moves its line but changes
 * nothing shown, so the list keeps its object then; a click reads the current line at that time.
 */
function useShownOutline(outline: OutlineEntry[]): {
  shown: OutlineEntry[];
  current: { current: OutlineEntry[] };
} {
  const shown = useRef(outline);
  const current = useRef(outline);
  current.current = outline;
  if (!sameHeadings(shown.current, outline)) shown.current = outline;
  return { shown: shown.current, current };
}

export function useWindowChrome(
  value: AppContextValue,
  activeTabIdRef: { current: number },
): WindowChromeProps {
  const later = value as AppContextValue & LaterState;
  const entries = useTabEntries(value.tabs);
  const { editorRefs, editorScrollRefs, lineHeightPx } = value;

  const { shown: shownOutline, current: currentOutline } = useShownOutline(value.documentOutline);
  const jumpToEntry = useCallback(
    (entryIndex: number) => {
      const entry = currentOutline.current[entryIndex];
      if (!entry) return;
      const { lineIndex } = entry;
      const id = activeTabIdRef.current;
      jumpToOutlineLine(
        { handle: editorRefs.current[id], scroller: editorScrollRefs.current[id], lineHeightPx },
        lineIndex,
      );
    },
    [activeTabIdRef, editorRefs, editorScrollRefs, lineHeightPx, currentOutline],
  );

  const counts = statusCounts(value.activeTab?.content ?? '', value.lines);
  return {
    toolbar: {
      darkMode: value.darkMode,
      toolbarConfig: value.toolbarConfig,
      readingMode: value.readingMode,
      showPreview: value.showPreview,
      sidebarOpen: value.sidebarOpen,
      focusMode: value.focusMode,
      anyUnsaved: value.anyUnsaved,
      autoSaveStatus: later.autoSaveStatus,
      updaterState: later.updaterState,
      recentFileCount: value.recentFiles.length,
      showOpenMenu: value.showOpenMenu,
      showSaveMenu: value.showSaveMenu,
      setShowOpenMenu: value.setShowOpenMenu,
      setShowSaveMenu: value.setShowSaveMenu,
      setShowToolbarMenu: value.setShowToolbarMenu,
    },
    tabBar: {
      entries,
      activeTabId: value.activeTabId,
      darkMode: value.darkMode,
      switchTab: value.switchTab,
      handleCloseTab: value.handleCloseTab,
      setShowTabContextMenu: value.setShowTabContextMenu,
    },
    sidebar:
      value.sidebarOpen && !value.readingMode
        ? {
            width: value.sidebarWidth,
            sidebarTab: value.sidebarTab,
            setSidebarTab: value.setSidebarTab,
            darkMode: value.darkMode,
            startResizeSidebar: value.startResizeSidebar,
            documentOutline: shownOutline,
            jumpToEntry,
          }
        : null,
    statusBar: {
      tabCount: value.tabs.length,
      characters: counts.characters,
      lines: counts.lines,
      unsaved: value.checkTabUnsaved(value.activeTab),
      darkMode: value.darkMode,
    },
  };
}
