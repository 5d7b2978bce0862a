// The open documents as an external store, and the hooks components read them by.
//
// The tab list changes on every keystroke. Components select the piece they show (the active
// tab's text, its unsaved flag, the names in the tab bar) and re-render only when that piece
// changes; nothing at the top of the page re-renders for a keystroke.
import { sliceContext } from './sliceContext';
import { displayBaseName, displayFileName } from './fileDisplayName';
import {
  checkTabUnsaved,
  isHtmlFile,
  pickActiveTab,
  type DocumentTab,
  type TabList,
  UNTITLED_FILE_NAME,
} from './documentTab';
import { createStore, sameList, shallowEqual, useStoreSelector, type Store } from './store';

export interface TabStore extends Store<TabList> {
  /** The text split at every "\n"; the lines of recent texts are kept, so undo and redo reuse them. */
  linesOf(text: string): string[];
  /** Hands over the lines of a text the caller already split (they must be `text.split('\n')`). */
  rememberLines(text: string, lines: string[]): void;
  /**
   * The lines of a tab's text. Found by the tab's record first: a record is matched by identity,
   * while finding a text among the recent ones compares strings, which makes the engine read the
   * whole new text of a long note on every key.
   */
  linesOfTab(tab: DocumentTab): string[];
  /** Hands over the lines of a tab record's text (they must be `tab.content.split('\n')`). */
  rememberTabLines(tab: DocumentTab, lines: string[]): void;
}

/** Recent texts whose lines are kept: undo and redo over the last few steps reuse them. */
const KNOWN_LINES_LIMIT = 4;

export function createTabStore(initial: TabList): TabStore {
  const store = createStore(initial);
  const known: { text: string; lines: string[] }[] = [];
  const rememberLines = (text: string, lines: string[]) => {
    known.unshift({ text, lines });
    if (known.length > KNOWN_LINES_LIMIT) known.length = KNOWN_LINES_LIMIT;
  };
  const linesOf = (text: string) => {
    const found = known.find((entry) => entry.text === text);
    if (found) return found.lines;
    const lines = text.split('\n');
    rememberLines(text, lines);
    return lines;
  };
  const byTab = new WeakMap<DocumentTab, string[]>();
  return {
    ...store,
    rememberLines,
    linesOf,
    rememberTabLines(tab, lines) {
      byTab.set(tab, lines);
    },
    linesOfTab(tab) {
      let lines = byTab.get(tab);
      if (!lines) {
        lines = linesOf(tab.content);
        byTab.set(tab, lines);
      }
      return lines;
    },
  };
}

export const activeTabOf = (list: TabList): DocumentTab | undefined =>
  pickActiveTab(list.tabs, list.activeTabId);

/**
 * The name a tab shows: the base name of its file (a save through the dialog leaves the whole path
 * in `currentFile`), or the untitled name.
 */
export function tabDisplayName(tab: Pick<DocumentTab, 'currentFile'>): string {
  return (tab.currentFile && displayBaseName(tab.currentFile)) || UNTITLED_FILE_NAME;
}

/** The tab's tooltip: its file as the tab knows it, the whole path after a save through the dialog. */
export function tabTitle(tab: Pick<DocumentTab, 'currentFile'>): string {
  return tab.currentFile ? displayFileName(tab.currentFile) : UNTITLED_FILE_NAME;
}

/** One entry of the tab bar: what it draws, nothing that changes with the text itself. */
export interface TabSummary {
  id: number;
  name: string;
  title: string;
  currentFile: string | null;
  unsaved: boolean;
  readOnly: boolean;
}

/** The store of the tab list, shared apart from the tabs' operations so its readers need only it. */
export const TabStoreContext = sliceContext<{ tabStore: TabStore }>();

function useTabStore(): TabStore {
  return TabStoreContext.use().tabStore;
}

/** Any piece of the tab list, re-rendering only when that piece changes (by `equal`). */
export function useTabsSelector<S>(select: (list: TabList) => S, equal?: (a: S, b: S) => boolean): S {
  return useStoreSelector(useTabStore(), select, equal);
}

export function useActiveTabId(): number {
  return useTabsSelector(selectActiveTabId);
}
export const selectActiveTabId = (list: TabList): number => activeTabOf(list)?.id ?? list.activeTabId;

/** The active tab's record; it changes with every keystroke, so only text views should use it. */
export function useActiveTab(): DocumentTab | undefined {
  return useTabsSelector(activeTabOf);
}

export function useActiveTabContent(): string {
  return useTabsSelector(selectActiveContent);
}
const selectActiveContent = (list: TabList) => activeTabOf(list)?.content ?? '';

/** The active text's lines, split once per text. */
export function useActiveLines(): string[] {
  const store = useTabStore();
  const tab = useStoreSelector(store, activeTabOf);
  return tab ? store.linesOfTab(tab) : store.linesOf('');
}

export function useActiveTabUnsaved(): boolean {
  return useTabsSelector(selectActiveUnsaved);
}
const selectActiveUnsaved = (list: TabList) => checkTabUnsaved(activeTabOf(list));

export function useActiveTabReadOnly(): boolean {
  return useTabsSelector(selectActiveReadOnly);
}
const selectActiveReadOnly = (list: TabList) => activeTabOf(list)?.readOnly === true;

export function useActiveTabFile(): string | null {
  return useTabsSelector(selectActiveFile);
}
const selectActiveFile = (list: TabList) => activeTabOf(list)?.currentFile ?? null;

/** The active tab's name as its tab shows it. */
export function useActiveTabName(): string {
  return useTabsSelector(selectActiveName);
}
const selectActiveName = (list: TabList) =>
  tabDisplayName({ currentFile: activeTabOf(list)?.currentFile ?? null });

export function useIsHtmlDoc(): boolean {
  return useTabsSelector(selectIsHtml);
}
const selectIsHtml = (list: TabList) => isHtmlFile(activeTabOf(list)?.currentFile);

export function useAnyUnsaved(): boolean {
  return useTabsSelector(selectAnyUnsaved);
}
const selectAnyUnsaved = (list: TabList) => list.tabs.some(checkTabUnsaved);

/** How far the active tab can step back and forward, for undo and redo controls. */
export function useActiveHistorySpan(): { canUndo: boolean; canRedo: boolean } {
  return useTabsSelector(selectHistorySpan, shallowEqual);
}
function selectHistorySpan(list: TabList) {
  const tab = activeTabOf(list);
  return {
    canUndo: tab !== undefined && tab.historyIndex > 0,
    canRedo: tab !== undefined && tab.historyIndex < tab.history.length - 1,
  };
}

/** The tab bar's entries in order; a keystroke re-renders its reader only when a dot flips. */
export function useTabsList(): TabSummary[] {
  return useTabsSelector(selectSummaries, sameSummaries);
}
const selectSummaries = (list: TabList): TabSummary[] =>
  list.tabs.map((tab) => ({
    id: tab.id,
    name: tabDisplayName(tab),
    title: tabTitle(tab),
    currentFile: tab.currentFile,
    unsaved: checkTabUnsaved(tab),
    readOnly: tab.readOnly,
  }));
const sameSummaries = (a: TabSummary[], b: TabSummary[]) => sameList(a, b, shallowEqual);

/** How many tabs are unsaved (the close questions count them). */
export function useUnsavedCount(): number {
  return useTabsSelector(selectUnsavedCount);
}
const selectUnsavedCount = (list: TabList) => list.tabs.filter(checkTabUnsaved).length;
