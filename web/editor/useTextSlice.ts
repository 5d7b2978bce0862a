// The editor's text area joined to React: the slice and window of columns are React state, which
// the keeper (sliceKeeper.ts) asks for; each committed render is handed to it, and the element's
// events are passed through.

import { useEffect, useLayoutEffect, useState, type MutableRefObject, type RefObject } from 'react';
import { holdLines } from './columnWindow';
import type { EditorTextHandle } from './editorTextHandle';
import { SliceKeeper, shownColumn, type SliceState, type TextNow } from './sliceKeeper';
import { clampRange, sliceAround } from './sliceSelection';
import type { LineRange } from './textSlice';
import type { ModelForText } from './useDisplayModel';

export type { TextSelection } from './sliceSelection';
export type { TextNow } from './sliceKeeper';

export interface TextSliceInput extends Omit<SliceState, 'slice' | 'column'> {
  areaRef: RefObject<HTMLTextAreaElement>;
  /** The lines in view with their overscan: the first slice holds them. */
  drawn: LineRange;
  /** Receives the display model of the text a change hands to the tab. */
  modelAhead: MutableRefObject<ModelForText | null>;
}

export interface TextSlice {
  /** What the text area holds when it is created: the first slice's text. */
  firstText: string;
  slice: LineRange;
  /** The first column of the window of columns the text area holds, or null when it holds whole
   * lines; the highlighted layer draws the same columns. */
  column: number | null;
  handle: EditorTextHandle;
  /** The text as the element shows it now, for handlers of events. */
  now: () => TextNow;
  onChange: SliceKeeper['onChange'];
  /** Writes a selection kept aside back into the text area; call before a key or a paste acts. */
  attachSelection: () => void;
  /** Selects display offsets of the text a change made in the same event is about to give the tab. */
  selectAfterChange: (start: number, end?: number) => void;
  /** The view scrolled: the slice follows the view again. */
  onViewScroll: () => void;
  /** The text area scrolled its lines sideways: the window of columns follows the view. */
  onSideScroll: () => void;
  onMouseDown: () => void;
  onCompositionStart: () => void;
  onCompositionEnd: () => void;
}

export function useTextSlice({ areaRef, drawn, modelAhead, ...input }: TextSliceInput): TextSlice {
  const { lines, model } = input;
  const [wanted, setWanted] = useState<LineRange>(() => sliceAround(lines, drawn));
  const slice = clampRange(wanted, lines.length);
  const [column, setColumn] = useState(0);
  const state: SliceState = { ...input, slice, column };
  const [keeper] = useState(() => new SliceKeeper({ slice: setWanted, column: setColumn }, state));
  // The element is created holding its first slice, as a text area created with its text, the
  // caret at the start: the page's first layout then lays out the text, and the first commit's
  // effects find it written, instead of filling an empty element and laying it out again with the
  // caret at the end of the slice, which the slice would then grow to follow.
  const [firstText] = useState(() => holdLines(model.displayLines, slice, column).text);

  // Declared first, so the keeper has its element from the first render's effects on.
  useLayoutEffect(() => {
    keeper.connect(
      () => areaRef.current,
      (ahead) => {
        modelAhead.current = ahead;
      },
    );
  }, [keeper, areaRef, modelAhead]);
  const { tabId } = input;
  useLayoutEffect(() => keeper.forgetSelection(), [keeper, tabId]);
  useLayoutEffect(() => keeper.rendered(state));

  useEffect(() => {
    const area = areaRef.current;
    document.addEventListener('selectionchange', keeper.selectionChanged);
    window.addEventListener('mouseup', keeper.mouseUp);
    area?.addEventListener('beforeinput', keeper.beforeInput);
    return () => {
      document.removeEventListener('selectionchange', keeper.selectionChanged);
      window.removeEventListener('mouseup', keeper.mouseUp);
      area?.removeEventListener('beforeinput', keeper.beforeInput);
    };
  }, [areaRef, keeper]);

  return {
    firstText,
    slice,
    column: shownColumn(model, slice, column),
    handle: keeper.handle,
    now: keeper.now,
    onChange: keeper.onChange,
    attachSelection: keeper.attachSelection,
    selectAfterChange: keeper.selectAfterChange,
    onViewScroll: keeper.viewScrolled,
    onSideScroll: keeper.sideScroll,
    onMouseDown: keeper.mouseDown,
    onCompositionStart: keeper.compositionStart,
    onCompositionEnd: keeper.compositionEnd,
  };
}
