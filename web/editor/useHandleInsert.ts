import { useCallback, useRef } from 'react';
import type { DocumentTab } from '../workspace/documentTab';
import { insertAround } from './insertAround';
import type { EditorTextHandle } from './editorTextHandle';

/** Puts a text before and a text after the selection of the active text area, as one edit. */
export type HandleInsert = (before: string, after?: string) => void;

/**
 * The one way insertion commands change the document: the selection is mapped to the real text
 * (image lines unfolded), wrapped, recorded as one undoable change, and the caret goes after
 * everything inserted in the same render that shows the new text, so a key pressed right after
 * the command acts from there.
 */
export function useHandleInsert(
  activeTab: DocumentTab | undefined,
  area: EditorTextHandle,
  selectAfterChange: (start: number, end?: number) => void,
  handleContentChange: (text: string) => void,
): HandleInsert {
  const current = useRef({ activeTab, handleContentChange });
  current.current = { activeTab, handleContentChange };

  return useCallback(
    (before: string, after = '') => {
      const tab = current.current.activeTab;
      if (!tab) return;
      const { text, caret } = insertAround(
        area.value,
        area.selectionStart,
        area.selectionEnd,
        tab.content,
        before,
        after,
      );
      current.current.handleContentChange(text);
      selectAfterChange(caret);
      area.focus();
    },
    [area, selectAfterChange],
  );
}
