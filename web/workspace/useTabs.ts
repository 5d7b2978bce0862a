// The tab operations. The tab list itself lives in an external store (web/core/tabStore.ts), so
// that a keystroke re-renders only what reads the text; the operations here are created once and
// every one of them computes its change from the store's value at the moment it applies.
import { useState } from 'react';
import { createTabStore, selectActiveTabId, tabDisplayName, type TabStore } from './tabStore';
import { readStoredText } from './storage';
import { STORAGE_KEYS } from './settingsSchema';
import {
  applyEdit,
  checkTabUnsaved,
  closeTab,
  createTab,
  stepRedo,
  stepUndo,
  updateActiveTab,
  UNTITLED_FILE_NAME,
  type DocumentTab,
  type TextChange,
  type TabList,
} from './documentTab';

export { UNTITLED_FILE_NAME };

/** A change the editor worked out, with the lines of the text it starts from. */
export interface KnownChange {
  fromLines: readonly string[];
  change: TextChange;
}

/**
 * The ordinary edit. A caller that already holds the new text split at every "\n" (the editor
 * builds it from the lines it did not touch) passes those lines along, so the text is not split
 * again; they must be exactly `text.split('\n')`. It may also pass the change it made, so the two
 * whole texts are not compared to find it. Keys typed into the editor pass `beforeFrame`: the store
 * holds the new text at once, and the views that show it are told at the next frame.
 */
export type ContentChange = (
  text: string,
  lines?: string[],
  change?: KnownChange,
  beforeFrame?: boolean,
) => void;

/** Opens a tab at the end of the bar, makes it active and returns its id. */
export type OpenTab = (content?: string, currentFile?: string | null, readOnly?: boolean) => number;

/**
 * The tab operations every subsystem of the page may use. They never need re-creating: they read the
 * store when they run, so long-lived callbacks may hold them.
 */
export interface TabsSlice {
  /** The tab list; read it through the hooks of web/core/tabStore.ts. */
  tabStore: TabStore;
  checkTabUnsaved: (tab: DocumentTab | null | undefined) => boolean;
  handleNewFile: () => void;
  openTab: OpenTab;
  switchTab: (id: number) => void;
  handleCloseTab: (id: number, event?: { stopPropagation(): void }) => void;
  /** Closes without asking. */
  doCloseTab: (id: number) => void;
  toggleTabReadOnly: (id: number) => void;
  handleUndo: () => void;
  handleRedo: () => void;
  /** The editor's own keystroke: a new text for the active tab, one undo entry. */
  handleContentChange: ContentChange;
  /**
   * Every other writer of a tab's text (formatting, image commands, replace, version restore,
   * drafts, results of dialogs and file reads): the new text lands as one undo step only while the
   * tab still exists, is editable and holds exactly `expectedText`; otherwise nothing changes, a
   * toast says why, and the answer is false. So a late result never lands in another tab or over
   * newer edits.
   */
  applyEditToTab: (tabId: number, expectedText: string, newText: string) => boolean;
  /** Records a completed save: the saved text and, when given, the file the tab now belongs to. */
  markSaved: (tabId: number, savedText: string, currentFile?: string | null) => void;
}

/** The unsaved-changes question for one tab, as the close protocol raises it. */
export interface TabCloseQuestion {
  tabId: number;
  filename: string;
}

/**
 * What other subsystems hook into the tab operations. App assigns these after each commit,
 * so the operations, which are created once, always call the current handlers.
 */
export interface TabLinks {
  /** Closes the popups tied to the old tab's text (context menu, emoji picker) on a switch. */
  onSwitchTab?: () => void;
  /** Raises the unsaved-changes question instead of closing an unsaved tab. */
  askToCloseTab?: (question: TabCloseQuestion) => void;
  /** Runs after a tab was closed: drops its in-memory versions and any pending question. */
  onTabClosed?: (tabId: number) => void;
}

/** The current value of a store field, shaped like a ref for callbacks registered once. */
export interface CurrentValue<T> {
  readonly current: T;
}

export interface TabsState {
  slice: TabsSlice;
  /** `openTab`, under the name the rest of the page knows it by. */
  openNewTab: OpenTab;
  doCloseTab: (id: number) => void;
  tabsRef: CurrentValue<DocumentTab[]>;
  activeTabIdRef: CurrentValue<number>;
  /** Filled by App after each commit. */
  links: { current: TabLinks };
}

export const EDIT_REFUSED_TOASTS = {
  gone: '文档已关闭，修改未应用',
  readOnly: '文档为只读，修改未应用',
  changed: '文档已被修改，修改未应用',
} as const;

/** A document whose text is at hand when the page starts, opened as a tab of its first render. */
export interface TabAtStart {
  content: string;
  currentFile: string;
}

/**
 * The first tab: the welcome document until the user has seen it, then an empty one. The
 * documents at hand follow it, the last one active, as if each had been opened in turn.
 */
function startTabs(welcomeDocument: string, atStart: readonly TabAtStart[]): TabList {
  const welcomed = readStoredText(STORAGE_KEYS.welcomed) === 'true';
  const tabs = [
    createTab(welcomed ? '' : welcomeDocument),
    ...atStart.map((document) => createTab(document.content, document.currentFile)),
  ];
  return { tabs, activeTabId: tabs[tabs.length - 1].id };
}

function replaceTab(list: TabList, id: number, change: (tab: DocumentTab) => DocumentTab): TabList {
  const index = list.tabs.findIndex((tab) => tab.id === id);
  if (index < 0) return list;
  const tabs = list.tabs.slice();
  tabs[index] = change(tabs[index]);
  return { ...list, tabs };
}

/** Builds the store and its operations; `showToast` reports refused edits. */
export function createTabs(store: TabStore, showToast: (message: string) => void): TabsState {
  const update = store.update;
  const links: { current: TabLinks } = { current: {} };

  const openTab: OpenTab = (content = '', currentFile = null, readOnly = false) => {
    const tab = createTab(content, currentFile, readOnly);
    update((current) => ({ tabs: [...current.tabs, tab], activeTabId: tab.id }));
    return tab.id;
  };

  const switchTab = (id: number) => {
    update((current) => (current.activeTabId === id ? current : { ...current, activeTabId: id }));
    links.current.onSwitchTab?.();
  };

  const toggleTabReadOnly = (id: number) =>
    update((current) => replaceTab(current, id, (tab) => ({ ...tab, readOnly: !tab.readOnly })));

  const handleContentChange: ContentChange = (text, lines, known, beforeFrame) => {
    if (lines) store.rememberLines(text, lines);
    (beforeFrame ? store.updateBeforeFrame : update)((current) =>
      updateActiveTab(current, (tab) => {
        // The change is used only while the tab still has the lines it was worked out on.
        const usable = known && store.linesOfTab(tab) === known.fromLines ? known.change : undefined;
        const next = applyEdit(tab, text, usable);
        if (lines) store.rememberTabLines(next, lines);
        return next;
      }),
    );
  };

  const applyEditToTab = (tabId: number, expectedText: string, newText: string) => {
    const tab = store.get().tabs.find((candidate) => candidate.id === tabId);
    const refusal = !tab
      ? 'gone'
      : tab.readOnly
        ? 'readOnly'
        : tab.content !== expectedText
          ? 'changed'
          : null;
    if (refusal) {
      showToast(EDIT_REFUSED_TOASTS[refusal]);
      return false;
    }
    if (newText !== expectedText)
      update((current) => replaceTab(current, tabId, (t) => applyEdit(t, newText)));
    return true;
  };

  const markSaved = (tabId: number, savedText: string, currentFile?: string | null) =>
    update((current) =>
      replaceTab(current, tabId, (tab) => ({
        ...tab,
        initialSavedContent: savedText,
        currentFile: currentFile ?? tab.currentFile,
      })),
    );

  const doCloseTab = (id: number) => {
    if (!store.get().tabs.some((tab) => tab.id === id)) return;
    const replacement = createTab('');
    update((current) => closeTab(current, id, replacement) || current);
    links.current.onTabClosed?.(id);
  };

  const handleCloseTab = (id: number, event?: { stopPropagation(): void }) => {
    event?.stopPropagation();
    const tab = store.get().tabs.find((candidate) => candidate.id === id);
    if (!tab) return;
    if (!checkTabUnsaved(tab)) {
      doCloseTab(id);
      return;
    }
    links.current.askToCloseTab?.({ tabId: id, filename: tabDisplayName(tab) });
  };

  return {
    slice: {
      tabStore: store,
      checkTabUnsaved,
      handleNewFile: () => void openTab(),
      openTab,
      switchTab,
      handleCloseTab,
      doCloseTab,
      toggleTabReadOnly,
      handleUndo: () => update((current) => updateActiveTab(current, stepUndo)),
      handleRedo: () => update((current) => updateActiveTab(current, stepRedo)),
      handleContentChange,
      applyEditToTab,
      markSaved,
    },
    openNewTab: openTab,
    doCloseTab,
    tabsRef: {
      get current() {
        return store.get().tabs;
      },
    },
    activeTabIdRef: {
      get current() {
        return selectActiveTabId(store.get());
      },
    },
    links,
  };
}

/**
 * The open documents for the page. Created once on the first render (which decides the start
 * tabs); the component that calls this never re-renders because of a tab change: components read
 * the store by selector instead. `showToast` must be stable, as the page's is. `atStart` (read
 * once) are documents already read when the page starts: their tabs are in the first render, so
 * the first frame shows them; `startTabIds` names those tabs in the same order.
 */
export function useTabs(
  welcomeDocument: string,
  showToast: (message: string) => void = () => {},
  atStart: readonly TabAtStart[] = [],
): TabsState & { startTabIds: readonly number[] } {
  const [state] = useState(() => {
    const tabs = createTabs(createTabStore(startTabs(welcomeDocument, atStart)), showToast);
    return { ...tabs, startTabIds: tabs.tabsRef.current.slice(1).map((tab) => tab.id) };
  });
  return state;
}
