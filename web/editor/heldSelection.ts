// The selection between the text area, which holds a slice of lines (each possibly cut to a window
// of columns), and the whole display text the rest of the page speaks in.

import { carrySelection, holdLines, readHeld, toLocal, toWhole, type HeldText } from './columnWindow';
import type { SelectionDirection } from './editorTextHandle';
import { linesOf, shiftBy, within, type LinesOfText, type TextSelection } from './sliceSelection';
import type { LineRange } from './textSlice';

/** What the text area element holds right now. */
export interface HeldSlice extends LineRange {
  /** Offset of the slice's first line in the whole display text. */
  startOffset: number;
  /** The pieces of the lines it holds; null for a moment after a typed change it could not read
   * (the next render rewrites the element), when offsets count from the slice's start. */
  text: HeldText | null;
}

/** A selection the column window could not hold whole: the element shows it cut to the window
 * (`local`), and while the element's selection is still that, the selection is `whole`. */
export interface CutSelection {
  whole: TextSelection;
  local: [number, number];
}

/** The text area's own selection, in offsets of its value. */
export interface LocalSelection {
  start: number;
  end: number;
  direction: SelectionDirection;
}

const sameLocal = (cut: CutSelection, local: { start: number; end: number }) =>
  cut.local[0] === local.start && cut.local[1] === local.end;

/** The text area's selection in whole-text offsets; a cut selection it still shows is whole. */
export function wholeSelection(
  held: HeldSlice,
  cut: CutSelection | null,
  local: LocalSelection,
): TextSelection {
  if (cut && sameLocal(cut, local)) return cut.whole;
  const whole = (at: number) => held.startOffset + (held.text ? toWhole(held.text, at) : at);
  return { start: whole(local.start), end: whole(local.end), direction: local.direction };
}

/** Where a selection goes when lines [range) are written into the text area as `text`. */
export interface Placement {
  /** The selection lies outside the slice and is kept aside; the element's caret is parked. */
  aside: boolean;
  local: [number, number];
  /** Set when the window leaves out part of the selection. */
  cut: CutSelection | null;
  /** The caret is out of view (kept aside, or left out by the window). */
  hidden: boolean;
}

export function placeSelection(
  model: LinesOfText,
  range: LineRange,
  startOffset: number,
  text: HeldText,
  selection: TextSelection,
): Placement {
  if (!within(linesOf(model, selection), range))
    return { aside: true, local: [0, 0], cut: null, hidden: true };
  const from = toLocal(text, selection.start - startOffset);
  const to = toLocal(text, selection.end - startOffset);
  const local: [number, number] = [from.local, to.local];
  if (from.exact && to.exact) return { aside: false, local, cut: null, hidden: false };
  // A caret the window left out is out of view, like one on a line scrolled away from.
  return { aside: false, local, cut: { whole: selection, local }, hidden: selection.start === selection.end };
}

/**
 * A cut selection after the user moved the text area's selection to `local`: an end the move left
 * where it was keeps its whole offset. Null once nothing of it is carried.
 */
export function carryCut(cut: CutSelection, held: HeldSlice, local: LocalSelection): CutSelection | null {
  if (sameLocal(cut, local)) return cut;
  if (!held.text) return null;
  const now: [number, number] = [local.start, local.end];
  const carried = carrySelection(shiftBy(cut.whole, -held.startOffset), cut.local, now, held.text);
  if (!carried) return null;
  return { whole: { ...shiftBy(carried, held.startOffset), direction: local.direction }, local: now };
}

/** The element's text against what the page shows of the slice, at a render. */
export interface HeldAtRender {
  /** Lines [slice) as the element should hold them. */
  text: HeldText;
  /** What the element holds, read again: a typed change in a window leaves it holding a little
   * more or less of its line than a fresh window would, and it is kept while it is still a window
   * of the same columns. Null otherwise. */
  reread: HeldText | null;
  /** The element's text is not what the page shows of the slice. */
  differs: boolean;
  /** The element must be written: its text, its lines or its window differ. */
  rewrite: boolean;
}

export function heldAtRender(
  displayLines: readonly string[],
  slice: LineRange,
  column: number,
  held: HeldSlice | null,
  value: string,
): HeldAtRender {
  const text = holdLines(displayLines, slice, column);
  const sameLines = held?.first === slice.first && held.end === slice.end;
  let differs = value !== text.text;
  let reread: HeldText | null = null;
  if (differs && sameLines && text.windowed && held.text?.windowed && held.text.column === text.column) {
    reread = readHeld(displayLines, slice, text.column, true, value);
    if (reread) differs = false;
  }
  const rewrite = differs || !sameLines || held?.text?.column !== text.column;
  return { text, reread, differs, rewrite };
}
