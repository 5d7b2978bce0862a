import { useCallback } from 'react';
import { activeTabOf, type TabStore } from '../workspace/tabStore';
import { insertAround } from './insertAround';
import type { EditorTextHandle } from './editorTextHandle';

/** Puts a text before and a text after the selection of the active text area, as one edit. */
export type HandleInsert = (before: string, after?: string) => void;

/**
 * The one way insertion commands change the document: the selection is mapped to the real text
 * (image lines unfolded), wrapped, recorded as one undoable change of the tab it was computed
 * from, and the caret goes after everything inserted in the same render that shows the new text,
 * so a key pressed right after the command acts from there. Nothing happens while the text area
 * is not on the page.
 */
export function useHandleInsert(
  tabStore: TabStore,
  area: EditorTextHandle,
  selectAfterChange: (start: number, end?: number) => void,
  applyEditToTab: (tabId: number, expectedText: string, newText: string) => boolean,
): HandleInsert {
  return useCallback(
    (before: string, after = '') => {
      const tab = activeTabOf(tabStore.get());
      if (!tab || !area.mounted) return;
      const { text, caret } = insertAround(
        area.value,
        area.selectionStart,
        area.selectionEnd,
        tab.content,
        before,
        after,
      );
      if (!applyEditToTab(tab.id, tab.content, text)) return;
      selectAfterChange(caret);
      area.focus();
    },
    [tabStore, area, selectAfterChange, applyEditToTab],
  );
}
