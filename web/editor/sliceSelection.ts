// Where the text area's window of lines and of columns goes for a selection. The text area holds
// the lines in view and their margins, and also the selection while the view is at or near it,
// however many lines it spans; a selection the view was scrolled away from is kept aside until a
// key acts on it. All offsets are offsets of the whole display text.

import { chooseColumn, heldLength, holdsColumns } from './columnWindow';
import type { SelectionDirection } from './editorTextHandle';
import { chooseSlice, lineOfOffset, SLICE_MARGIN, type LineRange } from './textSlice';

export interface TextSelection {
  start: number;
  end: number;
  direction: SelectionDirection;
}

/** The display lines and where each starts in the display text. */
export interface LinesOfText {
  displayLines: readonly string[];
  lineStarts: readonly number[];
}

/** The end of a selection that moves with the keys. */
export function focusOf(selection: TextSelection): number {
  return selection.direction === 'backward' ? selection.start : selection.end;
}

/** The lines a selection touches. */
export function linesOf(text: LinesOfText, selection: { start: number; end: number }): LineRange {
  const first = lineOfOffset(text.lineStarts, selection.start);
  return { first, end: lineOfOffset(text.lineStarts, selection.end) + 1 };
}

export function within(inner: LineRange, outer: LineRange): boolean {
  return inner.first >= outer.first && inner.end <= outer.end;
}

/** `range` cut to a text of `lineCount` lines (at least one), or `range` itself when it fits. */
export function clampRange(range: LineRange, lineCount: number): LineRange {
  const first = Math.min(range.first, lineCount - 1);
  const end = Math.min(Math.max(range.end, first + 1), lineCount);
  return first === range.first && end === range.end ? range : { first, end };
}

export function shiftBy<T extends { start: number; end: number }>(selection: T, by: number): T {
  return { ...selection, start: selection.start + by, end: selection.end + by };
}

/** The drawn lines together with a selection's lines, when the view is at or near the selection
 * (whatever the selection's own size); null when the view is far from it. */
export function nearUnion(drawn: LineRange, range: LineRange): LineRange | null {
  const union = { first: Math.min(drawn.first, range.first), end: Math.max(drawn.end, range.end) };
  const added = union.end - union.first - (range.end - range.first);
  return added <= drawn.end - drawn.first + 2 * SLICE_MARGIN ? union : null;
}

/** The window's column for a selection in lines [range): its moving end stays clear of the
 * window's edges. Unchanged while the lines are held whole. */
export function columnFor(
  text: LinesOfText,
  range: LineRange,
  selection: TextSelection,
  current: number,
): number {
  if (!holdsColumns(text.displayLines, range)) return current;
  const focus = focusOf(selection);
  const line = lineOfOffset(text.lineStarts, focus);
  return chooseColumn(current, focus - text.lineStarts[line], text.displayLines[line].length);
}

/**
 * A slice for lines [need) of the real `lines`, whose margins keep within their budget of
 * characters; `current` while it still serves. The real lines count: a folded picture line is
 * short on screen but its text is as long as its data.
 */
export function sliceAround(
  lines: readonly string[],
  need: LineRange,
  current: LineRange | null = null,
): LineRange {
  return chooseSlice(current, need, lines.length, (i) => heldLength(lines[i].length));
}

/** What the slice follows: the view now, the current slice and window, and the selection. */
export interface FollowState {
  text: LinesOfText;
  /** The real lines of the text. */
  lines: readonly string[];
  /** The lines in view with their overscan. */
  view: LineRange;
  slice: LineRange;
  column: number;
  selection: TextSelection | null;
  /** A selection was put into the text area for the user to act on: the slice keeps it until
   * the view moves, even while the view is elsewhere. */
  pinned: boolean;
  /** A selection is kept aside, away from the view. */
  aside: boolean;
  /** The window follows a view the user scrolled sideways, not the caret. */
  sideScrolled: boolean;
}

/**
 * The slice and column for the view and the selection: the current ones (the same objects) while
 * they still serve. The slice holds the view, and the selection's lines while the view is near
 * them or the selection is pinned; the column keeps the selection's moving end in the window.
 */
export function followSlice(state: FollowState): { slice: LineRange; column: number } {
  const { text, view, slice, selection } = state;
  let need = view;
  if (selection) {
    const range = linesOf(text, selection);
    const union = nearUnion(view, range);
    if (union) need = union;
    else if (state.pinned && !state.aside && within(range, slice)) need = range;
  }
  const next = sliceAround(state.lines, need, slice);
  const column =
    selection && !state.sideScrolled ? columnFor(text, next, selection, state.column) : state.column;
  return { slice: next, column };
}

/** What a selection the page sets is placed by: the text now, the view now, the slice and column. */
export interface SlicePlace {
  text: LinesOfText;
  lines: readonly string[];
  /** The view now; read only when the slice must move, as reading it costs a layout. */
  view: () => LineRange;
  slice: LineRange;
  column: number;
}

/**
 * Where a selection the page sets (a find, a jump, a command) is held: 'as-is' when the element
 * holds its lines and the window need not move, else the slice and column that hold it, with the
 * view too when the view is near it. The offsets are cut to the text.
 */
export function placeForSelection(
  place: SlicePlace,
  selection: TextSelection,
  holdsSlice: boolean,
): { selection: TextSelection; slice: LineRange; column: number } | { selection: TextSelection; asIs: true } {
  const { lineStarts, displayLines } = place.text;
  const last = displayLines.length - 1;
  const total = lineStarts[last] + displayLines[last].length;
  const start = Math.max(0, Math.min(selection.start, total));
  const cut = { start, end: Math.max(start, Math.min(selection.end, total)), direction: selection.direction };
  const range = linesOf(place.text, cut);
  if (
    holdsSlice &&
    within(range, place.slice) &&
    columnFor(place.text, place.slice, cut, place.column) === place.column
  ) {
    return { selection: cut, asIs: true };
  }
  const slice = sliceAround(place.lines, nearUnion(place.view(), range) ?? range);
  return { selection: cut, slice, column: columnFor(place.text, slice, cut, place.column) };
}

/** The end of the changed stretch in `next`, or null when the two texts are the same. */
export function changeEnd(previous: string, next: string): number | null {
  if (previous === next) return null;
  const limit = Math.min(previous.length, next.length);
  let head = 0;
  while (head < limit && previous.charCodeAt(head) === next.charCodeAt(head)) head++;
  let tail = 0;
  while (
    tail < limit - head &&
    previous.charCodeAt(previous.length - 1 - tail) === next.charCodeAt(next.length - 1 - tail)
  ) {
    tail++;
  }
  return next.length - tail;
}
