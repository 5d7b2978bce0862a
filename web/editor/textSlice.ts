// The text area holds a slice of the display text: the lines around the visible part and the
// selection, not the whole document. Editing a text area costs the web view a layout of every
// line it holds, so a slice keeps each keystroke cheap however long the document is. Offsets
// given to and taken from the rest of the page are always offsets of the whole display text.

/** Lines [first, end). */
export interface LineRange {
  first: number;
  end: number;
}

/** Lines kept in the text area beyond what must be there, on either side. */
export const SLICE_MARGIN = 60;
/** A slice is moved once what must be there comes this close to one of its edges. */
export const SLICE_SLACK = 20;

function covers(slice: LineRange, need: LineRange, lineCount: number): boolean {
  if (slice.end > lineCount || slice.first >= slice.end) return false;
  const topOk = slice.first === 0 || slice.first <= need.first - SLICE_SLACK;
  const bottomOk = slice.end === lineCount || slice.end >= need.end + SLICE_SLACK;
  // A slice left large by a large selection shrinks again once that selection is gone.
  const notBloated = slice.end - slice.first <= need.end - need.first + 4 * SLICE_MARGIN;
  return topOk && bottomOk && notBloated;
}

/**
 * The slice for the lines that must be in the text area (the drawn lines and the selection's
 * lines); the current slice when it still serves, so the text area is not rewritten needlessly.
 */
export function chooseSlice(current: LineRange | null, need: LineRange, lineCount: number): LineRange {
  const wanted = {
    first: Math.max(0, need.first),
    end: Math.min(lineCount, Math.max(need.end, need.first + 1)),
  };
  if (current && covers(current, wanted, lineCount)) return current;
  return {
    first: Math.max(0, wanted.first - SLICE_MARGIN),
    end: Math.min(lineCount, wanted.end + SLICE_MARGIN),
  };
}

/** Offsets of the start of every line in the text the lines make when joined with "\n". */
export function lineStarts(lines: readonly string[]): number[] {
  const starts = new Array<number>(lines.length);
  let offset = 0;
  for (let i = 0; i < lines.length; i++) {
    starts[i] = offset;
    offset += lines[i].length + 1;
  }
  return starts;
}

/** The line an offset falls in (an offset at a line's end belongs to that line). */
export function lineOfOffset(starts: readonly number[], offset: number): number {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (starts[mid] <= offset) low = mid;
    else high = mid - 1;
  }
  return low;
}

/** Offset of the start of line `index` in the text of `lines` joined with "\n". */
export function offsetOfLine(lines: readonly string[], index: number): number {
  let offset = 0;
  for (let i = 0; i < index; i++) offset += lines[i].length + 1;
  return offset;
}

/**
 * The whole real text after lines [first, end) of `text` (whose lines are `lines`) were replaced
 * by `replacement`, which may hold any number of lines.
 */
export function replaceLines(
  text: string,
  lines: readonly string[],
  range: LineRange,
  replacement: string,
): string {
  const from = offsetOfLine(lines, range.first);
  let to = from;
  for (let i = range.first; i < range.end; i++) to += lines[i].length + 1;
  to -= 1; // the line break after the last replaced line stays
  return text.slice(0, from) + replacement + text.slice(to);
}
