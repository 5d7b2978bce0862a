// The window's chrome as App places it: each piece reads the page state it shows by selector, so
// a keystroke re-renders the status bar's counts, and the tab bar and toolbar only when the tab's
// unsaved mark appears or goes. Everything else they show comes from the context, which does not
// change on a keystroke.
import { useCallback } from 'react';
import { useWindowState } from './windowState';
import {
  selectActiveTabId,
  useActiveLines,
  useActiveTabId,
  useActiveTabUnsaved,
  useAnyUnsaved,
  useTabsList,
  useTabsSelector,
} from '../workspace/tabStore';
import { activeTabOf } from '../workspace/tabStore';
import { jumpToOutlineLine } from './outlineJump';
import { noteRender } from './renderProbe';
import { Sidebar } from './Sidebar';
import { StatusBar } from './StatusBar';
import { statusCounts } from './statusCounts';
import { TabBar } from './TabBar';
import { Toolbar } from './Toolbar';
import { useDocumentOutline } from './useDocumentOutline';

export function WindowToolbar() {
  noteRender('Toolbar');
  const context = useWindowState();
  const anyUnsaved = useAnyUnsaved();
  return (
    <Toolbar
      darkMode={context.darkMode}
      toolbarConfig={context.toolbarConfig}
      readingMode={context.readingMode}
      showPreview={context.showPreview}
      sidebarOpen={context.sidebarOpen}
      focusMode={context.focusMode}
      anyUnsaved={anyUnsaved}
      autoSaveStatus={context.autoSaveStatus}
      updaterState={context.updaterState}
      recentFileCount={context.recentFiles.length}
      showOpenMenu={context.showOpenMenu}
      showSaveMenu={context.showSaveMenu}
      setShowOpenMenu={context.setShowOpenMenu}
      setShowSaveMenu={context.setShowSaveMenu}
      setShowToolbarMenu={context.setShowToolbarMenu}
    />
  );
}

export function WindowTabBar() {
  noteRender('TabBar');
  const { darkMode, setShowTabContextMenu } = useWindowState();
  const entries = useTabsList();
  const activeTabId = useActiveTabId();
  return (
    <TabBar
      entries={entries}
      activeTabId={activeTabId}
      darkMode={darkMode}
      setShowTabContextMenu={setShowTabContextMenu}
    />
  );
}

/** Drawn while the sidebar is open and reading mode does not hide it. */
export function WindowSidebar() {
  const context = useWindowState();
  if (!context.sidebarOpen || context.readingMode) return null;
  return <OpenSidebar />;
}

function OpenSidebar() {
  noteRender('Sidebar');
  const context = useWindowState();
  const { tabStore, editorRefs, editorScrollRefs, lineHeightPx } = context;
  const outline = useDocumentOutline();
  const { current } = outline;
  const jumpToEntry = useCallback(
    (entryIndex: number) => {
      const entry = current()[entryIndex];
      if (!entry) return;
      const id = selectActiveTabId(tabStore.get());
      jumpToOutlineLine(
        { handle: editorRefs.current[id], scroller: editorScrollRefs.current[id], lineHeightPx },
        entry.lineIndex,
      );
    },
    [current, tabStore, editorRefs, editorScrollRefs, lineHeightPx],
  );
  return (
    <Sidebar
      width={context.sidebarWidth}
      sidebarTab={context.sidebarTab}
      darkMode={context.darkMode}
      startResizeSidebar={context.startResizeSidebar}
      documentOutline={outline.shown}
      jumpToEntry={jumpToEntry}
    />
  );
}

const selectTabCount = (list: { tabs: readonly unknown[] }) => list.tabs.length;
const selectActiveText = (list: Parameters<typeof activeTabOf>[0]) => activeTabOf(list)?.content ?? '';

export function WindowStatusBar() {
  noteRender('StatusBar');
  const { darkMode } = useWindowState();
  const tabCount = useTabsSelector(selectTabCount);
  const counts = statusCounts(useTabsSelector(selectActiveText), useActiveLines());
  const unsaved = useActiveTabUnsaved();
  return (
    <StatusBar
      tabCount={tabCount}
      characters={counts.characters}
      lines={counts.lines}
      unsaved={unsaved}
      darkMode={darkMode}
    />
  );
}
