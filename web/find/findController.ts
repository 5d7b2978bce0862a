// The find bar's state and operations. Matches are worked out only while the bar is open, for the
// active tab's text as the editor shows it, and a replacement always searches the text of its
// own moment again unless the matches at hand were found for exactly that text and query.
// Replacements are written through the by-tab edit, so a result that arrives after the text
// changed (a regular expression answers asynchronously) is dropped instead of written over it.

import type { EditorTextHandle } from '../editor/editorTextHandle';
import { searchText, type FindMatch, type SearchResult } from './findSearch';
import { buildFindText, centredScrollTop, dropFolded, lineAt, wrapIndex, type FindText } from './findText';
import type { RegexSearcher } from './regexSearcher';
import { replaceMatches } from './replaceMatches';
import { createStore, type Store } from '../workspace/store';

export interface FindState {
  findOpen: boolean;
  showReplace: boolean;
  query: string;
  replacement: string;
  caseSensitive: boolean;
  useRegex: boolean;
  rawIndex: number;
  matches: FindMatch[];
  matchError: string;
}

export const INITIAL_FIND_STATE: FindState = {
  findOpen: false,
  showReplace: false,
  query: '',
  replacement: '',
  caseSensitive: false,
  useRegex: false,
  rawIndex: 0,
  matches: [],
  matchError: '',
};

/** Set each time a search's matches are taken in. */
export const FIND_RESULTS_MARK = 'quillmere-find-results';

export function currentIndexOf(state: FindState): number {
  return wrapIndex(state.rawIndex, state.matches.length);
}

/** The match the editor marks as current: only while the bar is open. */
export function currentMatchOf(state: FindState): FindMatch | null {
  if (!state.findOpen || state.matches.length === 0) return null;
  return state.matches[currentIndexOf(state)];
}

/** The active tab as find sees it. */
export interface FindTarget {
  tabId: number;
  /** The real text and its lines ("\n"-split). */
  text: string;
  lines: readonly string[];
}

export interface FindDeps {
  target(): FindTarget | null;
  /** The tab's text area while it is on the page; null in reading mode or a read-only view. */
  editor(tabId: number): EditorTextHandle | null;
  scroller(tabId: number): HTMLElement | null;
  lineHeight(): number;
  /** Writes `next` into the tab if it still holds `expected`; false when it did not. */
  applyEdit(tabId: number, expected: string, next: string): boolean;
  showToast(message: string): void;
  nextFrame(callback: () => void): void;
  /** Where the bar's search field is; focused and selected on opening. */
  searchField(): HTMLInputElement | null;
}

/** The current match while the bar is open, watched like a store. */
export interface CurrentMatchSource {
  get(): FindMatch | null;
  subscribe(listener: () => void): () => void;
}

export interface FindController {
  store: Store<FindState>;
  currentMatch: CurrentMatchSource;
  openFind(withReplace?: boolean): void;
  closeFind(): void;
  findNext(): void;
  findPrev(): void;
  replaceCurrent(): Promise<boolean>;
  replaceAll(): Promise<number>;
  setQuery(query: string): void;
  setReplacement(replacement: string): void;
  setCaseSensitive(on: boolean): void;
  setUseRegex(on: boolean): void;
  setShowReplace(on: boolean): void;
  /** The active tab or its text changed. */
  textChanged(): void;
  dispose(): void;
}

interface SearchKey {
  lines: readonly string[];
  query: string;
  caseSensitive: boolean;
  useRegex: boolean;
}

const sameKey = (a: SearchKey | null, b: SearchKey) =>
  a !== null &&
  a.lines === b.lines &&
  a.query === b.query &&
  a.caseSensitive === b.caseSensitive &&
  a.useRegex === b.useRegex;

/** Merges `patch` into the state; a patch that changes nothing leaves the store as it is. */
function patchState(store: Store<FindState>, patch: Partial<FindState>): void {
  store.update((state) => {
    const keys = Object.keys(patch) as (keyof FindState)[];
    return keys.every((key) => Object.is(state[key], patch[key])) ? state : { ...state, ...patch };
  });
}

export function createFindController(deps: FindDeps, searcher: RegexSearcher): FindController {
  const store = createStore<FindState>(INITIAL_FIND_STATE);
  const update = (patch: Partial<FindState>) => patchState(store, patch);
  let findText: FindText | null = null;
  /** What the matches in the store were found for. */
  let matchesKey: SearchKey | null = null;
  /** What the running or last search was started for. */
  let searchingKey: SearchKey | null = null;
  let textTimer: ReturnType<typeof setTimeout> | null = null;

  const textOf = (lines: readonly string[]): FindText => {
    if (!findText || findText.realLines !== lines) findText = buildFindText(lines);
    return findText;
  };

  const keyNow = (target: FindTarget | null): SearchKey => {
    const { query, caseSensitive, useRegex } = store.get();
    return { lines: target?.lines ?? [''], query, caseSensitive, useRegex };
  };

  /** The search for a key: at once for plain text, through the worker for an expression. */
  const run = (key: SearchKey): SearchResult | Promise<SearchResult | null> => {
    const text = textOf(key.lines).displayText;
    if (!key.useRegex || key.query === '') return searchText(text, key);
    return searcher.search(text, key.query, key.caseSensitive);
  };

  const publish = (key: SearchKey, result: SearchResult) => {
    // Benchmarks time a search from the key to the frame after this mark.
    // Observers see the mark as it is made; the timeline keeps only the latest.
    performance.clearMarks(FIND_RESULTS_MARK);
    performance.mark(FIND_RESULTS_MARK);
    matchesKey = key;
    if ('error' in result) update({ matches: [], matchError: result.error });
    else update({ matches: dropFolded(result.matches, textOf(key.lines).folded), matchError: '' });
  };

  const recompute = () => {
    if (!store.get().findOpen) return;
    const key = keyNow(deps.target());
    if (sameKey(searchingKey, key)) return;
    searchingKey = key;
    const result = run(key);
    if (!(result instanceof Promise)) {
      publish(key, result);
      return;
    }
    void result.then((answer) => {
      if (answer && searchingKey === key) publish(key, answer);
    });
  };

  /** The matches for the text of this moment: those at hand when they are for it, else anew. */
  const freshMatches = async (target: FindTarget): Promise<FindMatch[]> => {
    const key = keyNow(target);
    if (sameKey(matchesKey, key)) return store.get().matches;
    const result = await run(key);
    if (!result || 'error' in result) return [];
    return dropFolded(result.matches, textOf(key.lines).folded);
  };

  const select = (index: number) => {
    deps.nextFrame(() => {
      const target = deps.target();
      if (!target || !sameKey(matchesKey, keyNow(target))) return;
      const match = store.get().matches[index];
      const editor = deps.editor(target.tabId);
      if (!match || !editor) return;
      // The focus stays in the bar's field, so the next Enter steps on instead of typing over the
      // match; the text area keeps the match as its selection for when it gets the focus back,
      // and the editor draws the current match meanwhile.
      editor.setSelectionRange(match.start, match.end);
      const scroller = deps.scroller(target.tabId);
      if (!scroller) return;
      const line = lineAt(textOf(target.lines).displayText, match.start);
      scroller.scrollTop = centredScrollTop(line, deps.lineHeight(), scroller.clientHeight);
    });
  };

  const step = (delta: number) => {
    const state = store.get();
    const count = state.matches.length;
    if (count === 0) return;
    const index = wrapIndex(currentIndexOf(state) + delta, count);
    update({ rawIndex: index });
    select(index);
  };

  /** The tab the replacement goes to, when its text area is on the page (never a read-only view). */
  const editableTarget = (): FindTarget | null => {
    const target = deps.target();
    return target && deps.editor(target.tabId) ? target : null;
  };

  const replaceIn = async (target: FindTarget, pick: (matches: FindMatch[]) => FindMatch[]) => {
    const chosen = pick(await freshMatches(target));
    if (chosen.length === 0) return 0;
    const text = textOf(target.lines);
    const next = replaceMatches(
      target.text,
      text.displayLines,
      text.realLines,
      chosen,
      store.get().replacement,
    );
    return deps.applyEdit(target.tabId, target.text, next) ? chosen.length : 0;
  };

  const setOption = (patch: Partial<FindState>) => {
    update(patch);
    recompute();
  };

  return {
    store,
    currentMatch: { get: () => currentMatchOf(store.get()), subscribe: store.subscribe },
    openFind(withReplace) {
      update(withReplace === undefined ? { findOpen: true } : { findOpen: true, showReplace: withReplace });
      recompute();
      deps.nextFrame(() => {
        const field = deps.searchField();
        field?.focus();
        field?.select();
      });
    },
    closeFind() {
      update({ findOpen: false, matches: [], matchError: '' });
      matchesKey = null;
      searchingKey = null;
      const target = deps.target();
      const editor = target ? deps.editor(target.tabId) : null;
      if (!editor) return;
      // At the selected match, which is in view already: focusing must not scroll elsewhere.
      const area = editor.element;
      if (area) area.focus({ preventScroll: true });
      else editor.focus();
    },
    findNext: () => step(1),
    findPrev: () => step(-1),
    async replaceCurrent() {
      const target = editableTarget();
      if (!target) return false;
      const replaced = await replaceIn(target, (matches) =>
        matches.length ? [matches[wrapIndex(store.get().rawIndex, matches.length)]] : [],
      );
      if (replaced === 0) return false;
      deps.showToast('已替换 1 处');
      return true;
    },
    async replaceAll() {
      const target = editableTarget();
      if (!target) return 0;
      const replaced = await replaceIn(target, (matches) => matches);
      if (replaced === 0) return 0;
      update({ rawIndex: 0 });
      deps.showToast(`已替换 ${replaced} 处`);
      return replaced;
    },
    setQuery: (query) => setOption({ query }),
    setReplacement: (replacement) => update({ replacement }),
    setCaseSensitive: (caseSensitive) => setOption({ caseSensitive }),
    setUseRegex: (useRegex) => setOption({ useRegex }),
    setShowReplace: (showReplace) => update({ showReplace }),
    textChanged() {
      // A key typed into the editor paints first; the search follows in a task of its own.
      if (!store.get().findOpen || textTimer !== null) return;
      textTimer = setTimeout(() => {
        textTimer = null;
        recompute();
      }, 0);
    },
    dispose() {
      if (textTimer !== null) clearTimeout(textTimer);
      searcher.dispose();
    },
  };
}
