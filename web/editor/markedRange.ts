// A range of the display text drawn behind its characters on the highlight layer: the find bar's
// current match, which stays visible while the bar's field, not the text area, holds the focus.
// The pieces are laid out like the highlighted lines themselves, so the text area's characters
// stand exactly over them.

import { COLUMN_WINDOW } from './columnWindow';
import { lineOfOffset } from './textSlice';

/** Half-open range [start, end) of the display text. */
export interface DisplayRange {
  start: number;
  end: number;
}

/**
 * Where the editor reads the range it marks, given by the page (the find bar's current match). `get`
 * hands back the same object while the range stays the same.
 */
export interface MarkedRangeSource {
  get(): DisplayRange | null;
  subscribe(listener: () => void): () => void;
}

export const NO_MARKED_RANGE: MarkedRangeSource = { get: () => null, subscribe: () => () => {} };

/** One line's piece of a marked range: the text before it on the drawn line, and the piece. */
export interface MarkedPiece {
  line: number;
  before: string;
  marked: string;
}

/**
 * The pieces of `range` on lines [first, end) as they are drawn: cut to the window of columns
 * starting at `column` when the text area holds one (null for whole lines). A range that runs
 * over several lines gives one piece per line it covers characters of.
 */
export function markedPieces(
  range: DisplayRange,
  displayLines: readonly string[],
  lineStarts: readonly number[],
  first: number,
  end: number,
  column: number | null,
): MarkedPiece[] {
  const pieces: MarkedPiece[] = [];
  if (range.end <= range.start || displayLines.length === 0) return pieces;
  const from = Math.max(first, lineOfOffset(lineStarts, range.start));
  const to = Math.min(end, displayLines.length, lineOfOffset(lineStarts, range.end - 1) + 1);
  const left = column ?? 0;
  const right = column === null ? Infinity : column + COLUMN_WINDOW;
  for (let line = from; line < to; line++) {
    const text = displayLines[line];
    const lineStart = lineStarts[line];
    const start = Math.max(range.start - lineStart, left, 0);
    const stop = Math.min(range.end - lineStart, text.length, right);
    if (stop <= start) continue;
    pieces.push({
      line,
      before: text.slice(Math.min(left, text.length), start),
      marked: text.slice(start, stop),
    });
  }
  return pieces;
}
