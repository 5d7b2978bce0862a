// Page Up and Page Down in the editor. The text area holds only a window of the document's lines,
// so its own paging would stop at the window's edge and leave the caret behind while the view
// moves on; the caret is moved here over the whole display text instead, as a plain text area
// moves it over all of its text.

import type { LinesOfText, TextSelection as Selection } from './sliceSelection';
import { lineOfOffset } from './textSlice';

/**
 * The column a run of page moves aims for, and the offset the last move left the caret at. A
 * caret paged through a short line comes back to its column on the longer lines after it, as
 * long as nothing else moved it meanwhile.
 */
export interface PageGoal {
  caret: number;
  column: number;
}

export interface PageMoveResult {
  selection: Selection;
  /** Lines the caret moved: negative upwards. */
  moved: number;
  /** The line the caret ended on. */
  line: number;
  goal: PageGoal;
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/**
 * The selection after paging `pages` screens of `screenLines` lines (negative: upwards), from
 * `selection`. The caret keeps its column where the line is long enough; on the first or last
 * line it goes to the start or end of the text. With `extend` the anchor stays and the selection
 * reaches to the caret.
 */
export function movePage(
  text: LinesOfText,
  selection: Selection,
  pages: number,
  screenLines: number,
  extend: boolean,
  goal: PageGoal | null = null,
): PageMoveResult {
  const backward = selection.direction === 'backward';
  const focus = backward ? selection.start : selection.end;
  const anchor = backward ? selection.end : selection.start;
  const lastLine = text.displayLines.length - 1;
  const from = lineOfOffset(text.lineStarts, focus);
  const column = goal && goal.caret === focus ? goal.column : focus - text.lineStarts[from];
  const to = Math.max(0, Math.min(lastLine, from + pages * Math.max(1, screenLines)));
  let caret: number;
  if (to === from) {
    caret = pages < 0 ? 0 : text.lineStarts[lastLine] + text.displayLines[lastLine].length;
  } else {
    const line = text.displayLines[to];
    let at = Math.min(column, line.length);
    // Never between the halves of a character outside the basic plane.
    if (at > 0 && isHighSurrogate(line.charCodeAt(at - 1))) at--;
    caret = text.lineStarts[to] + at;
  }
  const moved = to - from;
  const nextGoal = { caret, column: to === from ? caret - text.lineStarts[to] : column };
  if (!extend || caret === anchor) {
    return { selection: { start: caret, end: caret, direction: 'none' }, moved, line: to, goal: nextGoal };
  }
  const next: Selection =
    caret < anchor
      ? { start: caret, end: anchor, direction: 'backward' }
      : { start: anchor, end: caret, direction: 'forward' };
  return { selection: next, moved, line: to, goal: nextGoal };
}

/**
 * The view's scroll offset after the caret moved `moved` lines to line `line`: the view moves by
 * as many lines, and then as little more as keeps the caret's line whole in view. `inset` is the
 * space above the first line.
 */
export function scrollAfterPage(
  scrollTop: number,
  viewHeight: number,
  lineHeight: number,
  moved: number,
  line: number,
  inset = 0,
): number {
  let top = Math.max(0, scrollTop + moved * lineHeight);
  const lineTop = inset + line * lineHeight;
  if (lineTop < top) top = lineTop;
  else if (lineTop + lineHeight > top + viewHeight) top = lineTop + lineHeight - viewHeight;
  return Math.max(0, top);
}
