import { useCallback, type MutableRefObject, type SetStateAction } from 'react';
import { applyEdit, type DocumentTab } from './documentTab';

/**
 * Writes a text into a tab by id, as one undo step, only while the tab still holds the text the
 * edit was made from; false when it no longer does (or is gone), and nothing is written.
 */
export function useApplyEditToTab(
  setTabs: (update: SetStateAction<DocumentTab[]>) => void,
  tabsRef: MutableRefObject<DocumentTab[]>,
): (tabId: number, expectedText: string, newText: string) => boolean {
  return useCallback(
    (tabId, expectedText, newText) => {
      const tab = tabsRef.current.find((candidate) => candidate.id === tabId);
      if (!tab || tab.content !== expectedText) return false;
      setTabs((list) =>
        list.map((t) => (t.id === tabId && t.content === expectedText ? applyEdit(t, newText) : t)),
      );
      return true;
    },
    [setTabs, tabsRef],
  );
}
