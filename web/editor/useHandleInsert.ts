import { useCallback, useRef, type MutableRefObject } from 'react';
import type { DocumentTab } from '../workspace/documentTab';
import { insertAround } from './insertAround';
import type { EditorTextHandle } from './editorTextHandle';
import type { ElementsByTab } from './useEditorSlice';

/** Puts a text before and a text after the selection of the active text area, as one edit. */
export type HandleInsert = (before: string, after?: string) => void;

/**
 * The one way insertion commands change the document: the selection is mapped to the real text
 * (image lines unfolded), wrapped, recorded as one undoable change, and the caret is put after
 * everything inserted once the new text is on screen. Without a text area for the active tab
 * (it was never shown in the editing view) nothing happens.
 */
export function useHandleInsert(
  activeTab: DocumentTab | undefined,
  editorRefs: MutableRefObject<ElementsByTab<EditorTextHandle>>,
  handleContentChange: (text: string) => void,
): HandleInsert {
  const current = useRef({ activeTab, handleContentChange });
  current.current = { activeTab, handleContentChange };

  return useCallback(
    (before: string, after = '') => {
      const tab = current.current.activeTab;
      if (!tab) return;
      const area = editorRefs.current[tab.id];
      if (!area) return;
      const { text, caret } = insertAround(
        area.value,
        area.selectionStart,
        area.selectionEnd,
        tab.content,
        before,
        after,
      );
      current.current.handleContentChange(text);
      requestAnimationFrame(() => {
        const again = editorRefs.current[tab.id];
        if (!again) return;
        again.focus();
        again.setSelectionRange(caret, caret);
      });
    },
    [editorRefs],
  );
}
