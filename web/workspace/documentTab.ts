// The record of one open document and the pure operations on it. Every function returns a new
// record (or list) and never mutates its input, so React state updates can be computed from
// whatever state is current when they apply.

export interface DocumentTab {
  id: number;
  content: string;
  currentFile: string | null;
  history: string[];
  historyIndex: number;
  initialSavedContent: string;
  readOnly: boolean;
}

/** The name a document without a file goes by, in the tab bar, the editor header and close questions. */
export const UNTITLED_FILE_NAME = '未命名.md';

/** Undo entries kept per tab, the current text included (so at most 199 undo steps). */
export const HISTORY_LIMIT = 200;

// A double near 1.7e12 keeps only about 4,096 distinct fractions per millisecond, so two random
// draws collide often enough to matter; ids issued in the current millisecond are remembered and
// a repeated draw is drawn again, as is one that rounds up into the next millisecond.
let idMillisecond = -1;
const idsThisMillisecond = new Set<number>();

/** Ids are creation time plus a random fraction, so tabs made in the same millisecond differ. */
export function newTabId(): number {
  const now = Date.now();
  if (now !== idMillisecond) {
    idMillisecond = now;
    idsThisMillisecond.clear();
  }
  let id = now + Math.random();
  while (id >= now + 1 || idsThisMillisecond.has(id)) id = now + Math.random();
  idsThisMillisecond.add(id);
  return id;
}

export function createTab(content: string, currentFile: string | null = null, readOnly = false): DocumentTab {
  return {
    id: newTabId(),
    content,
    currentFile,
    history: [content],
    historyIndex: 0,
    initialSavedContent: content,
    readOnly,
  };
}

/** An ordinary edit: drops the redo tail, appends the text, keeps the newest HISTORY_LIMIT entries. */
export function applyEdit(tab: DocumentTab, text: string): DocumentTab {
  const history = tab.history.slice(0, tab.historyIndex + 1);
  history.push(text);
  if (history.length > HISTORY_LIMIT) history.splice(0, history.length - HISTORY_LIMIT);
  return { ...tab, content: text, history, historyIndex: history.length - 1 };
}

/** One step back in the history, or false at the oldest entry. */
export function stepUndo(tab: DocumentTab): DocumentTab | false {
  if (tab.historyIndex <= 0) return false;
  const historyIndex = tab.historyIndex - 1;
  return { ...tab, historyIndex, content: tab.history[historyIndex] };
}

/** One step forward in the history, or false at the newest entry. */
export function stepRedo(tab: DocumentTab): DocumentTab | false {
  if (tab.historyIndex >= tab.history.length - 1) return false;
  const historyIndex = tab.historyIndex + 1;
  return { ...tab, historyIndex, content: tab.history[historyIndex] };
}

/** The one unsaved test: the tab bar's dot, the toolbar's mark and every close question use it. */
export function checkTabUnsaved(
  tab: Pick<DocumentTab, 'content' | 'initialSavedContent'> | null | undefined,
): boolean {
  return tab != null && tab.content !== tab.initialSavedContent;
}

export function isHtmlFile(name: string | null | undefined): boolean {
  return /\.html?$/i.test(name ?? '');
}

/** The tab the page treats as active: the one with the id, else the first (none for an empty list). */
export function pickActiveTab(tabs: readonly DocumentTab[], activeTabId: number): DocumentTab | undefined {
  return tabs.find((tab) => tab.id === activeTabId) ?? tabs[0];
}

/** The open tabs with the active one's id; the tab operations update both together. */
export interface TabList {
  tabs: DocumentTab[];
  activeTabId: number;
}

/**
 * Replaces the active tab's record with `change(record)`; a change returning false, or no tab
 * holding the active id, leaves the list as it is (same object, so React skips the render).
 */
export function updateActiveTab(list: TabList, change: (tab: DocumentTab) => DocumentTab | false): TabList {
  const index = list.tabs.findIndex((tab) => tab.id === list.activeTabId);
  if (index < 0) return list;
  const next = change(list.tabs[index]);
  if (next === false) return list;
  const tabs = list.tabs.slice();
  tabs[index] = next;
  return { ...list, tabs };
}

/**
 * Removes a tab. The last tab is replaced by `replacement`; closing the active tab activates its
 * right-hand neighbour, or the new last tab when it was last. False when no tab has the id.
 */
export function closeTab(list: TabList, id: number, replacement: DocumentTab): TabList | false {
  const index = list.tabs.findIndex((tab) => tab.id === id);
  if (index < 0) return false;
  const tabs = list.tabs.filter((_, i) => i !== index);
  if (tabs.length === 0) return { tabs: [replacement], activeTabId: replacement.id };
  if (list.activeTabId !== id) return { tabs, activeTabId: list.activeTabId };
  return { tabs, activeTabId: tabs[Math.min(index, tabs.length - 1)].id };
}
