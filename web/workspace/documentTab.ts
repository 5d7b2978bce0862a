// The record of one open document and the pure operations on it. Every function returns a new
// record (or list) and never mutates its input, so React state updates can be computed from
// whatever state is current when they apply.

/**
 * How one text became the next: `removed` at `at` was replaced by `inserted`. Both hold only the
 * changed stretch, never a whole note, so a long history of a large note costs what was typed.
 */
export interface TextChange {
  at: number;
  removed: string;
  inserted: string;
}

/**
 * One undo entry. Entry i holds the change from entry i - 1's text to its own; the oldest entry
 * has nothing before it. Only `content` is a whole text: undo and redo walk the changes from it.
 */
export type HistoryEntry = TextChange | null;

export interface DocumentTab {
  id: number;
  content: string;
  currentFile: string | null;
  history: HistoryEntry[];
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
    history: [null],
    historyIndex: 0,
    initialSavedContent: content,
    readOnly,
  };
}

// JavaScript engines answer a long slice with a view into the string it was cut from, which would
// keep that whole version of the note alive as long as the slice. A trip through JSON builds the
// stretch anew (lone surrogates included) from a text that is itself only as long as the stretch;
// short slices are copies anyway.
function ownCopy(text: string): string {
  return text.length < 16 ? text : (JSON.parse(JSON.stringify(text)) as string);
}

/** Characters two texts share at their start, compared a block at a time before the last block. */
function commonPrefix(a: string, b: string, limit: number): number {
  let n = 0;
  for (let block = 4096; block >= 1; block >>= 3) {
    while (n + block <= limit && a.slice(n, n + block) === b.slice(n, n + block)) n += block;
  }
  return n;
}

/** Characters two texts share at their end, not reaching into the first `skip` of either. */
function commonSuffix(a: string, b: string, skip: number): number {
  const limit = Math.min(a.length, b.length) - skip;
  let n = 0;
  for (let block = 4096; block >= 1; block >>= 3) {
    while (
      n + block <= limit &&
      a.slice(a.length - n - block, a.length - n) === b.slice(b.length - n - block, b.length - n)
    )
      n += block;
  }
  return n;
}

/** The smallest single-stretch change that turns `before` into `after`. */
export function changeBetween(before: string, after: string): TextChange {
  const prefix = commonPrefix(before, after, Math.min(before.length, after.length));
  const suffix = commonSuffix(before, after, prefix);
  return {
    at: prefix,
    removed: ownCopy(before.slice(prefix, before.length - suffix)),
    inserted: ownCopy(after.slice(prefix, after.length - suffix)),
  };
}

function redoChange(text: string, change: TextChange): string {
  return text.slice(0, change.at) + change.inserted + text.slice(change.at + change.removed.length);
}

function undoChange(text: string, change: TextChange): string {
  return text.slice(0, change.at) + change.removed + text.slice(change.at + change.inserted.length);
}

/**
 * The change that replaced `removed` at `at` by `inserted`, narrowed to the stretch that really
 * differs, as `changeBetween` would find it. The editor knows which lines a key changed; comparing
 * only those costs a key the length of its lines, not of the note.
 */
export function changeAt(at: number, removed: string, inserted: string): TextChange {
  const prefix = commonPrefix(removed, inserted, Math.min(removed.length, inserted.length));
  const suffix = commonSuffix(removed, inserted, prefix);
  return {
    at: at + prefix,
    removed: ownCopy(removed.slice(prefix, removed.length - suffix)),
    inserted: ownCopy(inserted.slice(prefix, inserted.length - suffix)),
  };
}

/**
 * An ordinary edit: drops the redo tail, appends the change, keeps the newest HISTORY_LIMIT
 * entries. A caller that knows the change from the tab's text to `text` passes it; otherwise it is
 * found by comparing the two whole texts.
 */
export function applyEdit(tab: DocumentTab, text: string, known?: TextChange): DocumentTab {
  const history = tab.history.slice(0, tab.historyIndex + 1);
  history.push(known ?? changeBetween(tab.content, text));
  if (history.length > HISTORY_LIMIT) {
    history.splice(0, history.length - HISTORY_LIMIT);
    // The oldest kept entry is now where undo stops; the change that led to it is not needed.
    history[0] = null;
  }
  return { ...tab, content: text, history, historyIndex: history.length - 1 };
}

/** One step back in the history, or false at the oldest entry. */
export function stepUndo(tab: DocumentTab): DocumentTab | false {
  const change = tab.history[tab.historyIndex];
  if (tab.historyIndex <= 0 || !change) return false;
  return { ...tab, historyIndex: tab.historyIndex - 1, content: undoChange(tab.content, change) };
}

/** One step forward in the history, or false at the newest entry. */
export function stepRedo(tab: DocumentTab): DocumentTab | false {
  const change = tab.history[tab.historyIndex + 1];
  if (!change) return false;
  return { ...tab, historyIndex: tab.historyIndex + 1, content: redoChange(tab.content, change) };
}

/** The text of history entry `index`, rebuilt from the current text by walking the changes. */
export function historyText(tab: DocumentTab, index: number): string {
  let text = tab.content;
  for (let i = tab.historyIndex; i > index; i--) text = undoChange(text, tab.history[i]!);
  for (let i = tab.historyIndex + 1; i <= index; i++) text = redoChange(text, tab.history[i]!);
  return text;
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
