import { useMemo, useRef, type MutableRefObject } from 'react';
import type { EditorActions } from './editorCommands';
import type { EditorTextHandle } from './editorTextHandle';
import { isImageLine, parseImage } from './imageRef';
import { usePageUpDownCommands } from './pageUpDownCommands';
import { lineHeightFor } from './visibleWindow';

/** Entries by tab id. One text area and one scroll container serve every tab, so entries are
 * never removed: the ids of earlier tabs keep pointing to the same ones. */
export type ElementsByTab<T> = Record<string | number, T | undefined>;

export interface EditorSlice {
  /** Height of one editor line in CSS pixels. */
  lineHeightPx: number;
  /** The text area, through a handle that speaks in offsets of the whole display text. */
  editorRefs: MutableRefObject<ElementsByTab<EditorTextHandle>>;
  editorScrollRefs: MutableRefObject<ElementsByTab<HTMLDivElement>>;
  /** The shown text area's operations for the editor's commands; null while none is mounted. */
  editorActions: MutableRefObject<EditorActions | null>;
  isImageLine: typeof isImageLine;
  parseImage: typeof parseImage;
}

export interface EditorState {
  slice: EditorSlice;
}

export function useEditorSlice(editorFontSize: number): EditorState {
  const editorRefs = useRef<ElementsByTab<EditorTextHandle>>({});
  const editorScrollRefs = useRef<ElementsByTab<HTMLDivElement>>({});
  const editorActions = useRef<EditorActions | null>(null);
  usePageUpDownCommands(editorActions);
  const lineHeightPx = lineHeightFor(editorFontSize);
  const slice = useMemo(
    () => ({ lineHeightPx, editorRefs, editorScrollRefs, editorActions, isImageLine, parseImage }),
    [lineHeightPx],
  );
  return { slice };
}
