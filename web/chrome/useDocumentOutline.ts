import { useCallback, useMemo } from 'react';
import { TabStoreContext } from '../workspace/tabStore';
import type { TabList } from '../workspace/documentTab';
import { activeTabOf, useTabsSelector } from '../workspace/tabStore';
import { nextOutline, type OutlineEntry, type OutlineState } from './documentOutline';

/** Same headings in the same order; their lines may differ. */
export function sameHeadings(a: readonly OutlineEntry[], b: readonly OutlineEntry[]): boolean {
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index += 1) {
    if (a[index].level !== b[index].level || a[index].text !== b[index].text) return false;
  }
  return true;
}

export interface DocumentOutline {
  /** The headings as shown; the list keeps its object while only their lines move. */
  shown: OutlineEntry[];
  /** The outline of the active text right now, with current line numbers. */
  current: () => OutlineEntry[];
}

/**
 * The active text's outline, carried over from the previous lines on every change of the tab
 * store. Its reader re-renders only when a heading's level or text changes, or one comes or goes:
 * a line break above a heading moves it without changing what is shown.
 */
export function useDocumentOutline(): DocumentOutline {
  const { tabStore } = TabStoreContext.use();
  const select = useMemo(() => {
    let state: OutlineState | null = null;
    return (list: TabList) => {
      const tab = activeTabOf(list);
      state = nextOutline(state, tab ? tabStore.linesOfTab(tab) : tabStore.linesOf(''));
      return state.entries;
    };
  }, [tabStore]);
  const shown = useTabsSelector(select, sameHeadings);
  const current = useCallback(() => select(tabStore.get()), [select, tabStore]);
  return { shown, current };
}
