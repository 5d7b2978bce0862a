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
export const SLICE_MARGIN = 10;
/** A slice is moved once what must be there comes this close to one of its edges. */
export const SLICE_SLACK = 4;

function covers(slice: LineRange, need: LineRange, lineCount: number): boolean {
  if (slice.end > lineCount || slice.first >= slice.end) return false;
  const topOk = slice.first === 0 || slice.first <= need.first - SLICE_SLACK;
  const bottomOk = slice.end === lineCount || slice.end >= need.end + SLICE_SLACK;
  // A slice left large by a large selection shrinks again once that selection is gone.
  const notBloated = slice.end - slice.first <= need.end - need.first + 4 * SLICE_MARGIN;
  return topOk && bottomOk && notBloated;
}

/**
 * Characters the margins of a slice may hold together. The web view lays out everything the text
 * area holds on every key, so margins of lines thousands of characters long would cost each key
 * far more than the lines in view; such lines get fewer margin lines, down to none. Lines of about
 * 80 characters still get the whole margin on both sides.
 */
export const MARGIN_CHARACTERS = 6_000;

/**
 * Lines [range) widened by up to `lines` lines on either side, one line a side at a time, while
 * the added lines hold no more than `budget` characters together (each with its line break).
 * Without `lengthOf` every line counts as empty.
 */
export function widenWithin(
  range: LineRange,
  lineCount: number,
  lines: number,
  budget: number,
  lengthOf?: (index: number) => number,
): LineRange {
  const length = lengthOf ?? (() => 0);
  // A range from a scroll position past the end of a shorter text starts beyond its last line.
  let first = Math.min(range.first, lineCount);
  let end = Math.max(first, Math.min(range.end, lineCount));
  let left = budget;
  for (let step = 0; step < lines; step++) {
    let grew = false;
    if (first > 0 && length(first - 1) + 1 <= left) {
      first--;
      left -= length(first) + 1;
      grew = true;
    }
    if (end < lineCount && length(end) + 1 <= left) {
      left -= length(end) + 1;
      end++;
      grew = true;
    }
    if (!grew) break;
  }
  return { first, end };
}

/**
 * The slice for the lines that must be in the text area (the drawn lines and the selection's
 * lines); the current slice when it still serves, so the text area is not rewritten needlessly.
 * With `lengthOf` (a line's length by index) the margins keep within MARGIN_CHARACTERS.
 */
export function chooseSlice(
  current: LineRange | null,
  need: LineRange,
  lineCount: number,
  lengthOf?: (index: number) => number,
): LineRange {
  const wanted = {
    first: Math.max(0, need.first),
    end: Math.min(lineCount, Math.max(need.end, need.first + 1)),
  };
  if (current && covers(current, wanted, lineCount)) return current;
  const next = lengthOf
    ? widenWithin(wanted, lineCount, SLICE_MARGIN, MARGIN_CHARACTERS, lengthOf)
    : {
        first: Math.max(0, wanted.first - SLICE_MARGIN),
        end: Math.min(lineCount, wanted.end + SLICE_MARGIN),
      };
  // Margins narrower than the slack never "cover": the same lines chosen again are kept as they
  // are, or every render would set a new slice and render again.
  if (current && current.first === next.first && current.end === next.end) return current;
  return next;
}

/**
 * A copy of `items` with [range) replaced by `replacement`. One copy of the whole list per edit:
 * these lists have an entry per document line, and each extra copy is felt on every key.
 */
export function replaceRange<T>(items: readonly T[], range: LineRange, replacement: readonly T[]): T[] {
  if (replacement.length === range.end - range.first) {
    const out = items.slice();
    for (let i = 0; i < replacement.length; i++) out[range.first + i] = replacement[i];
    return out;
  }
  // No spread into splice: a pasted block can hold more lines than a call takes arguments.
  const out = items.slice(0, range.first);
  for (const item of replacement) out.push(item);
  for (let i = range.end; i < items.length; i++) out.push(items[i]);
  return out;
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
 * The text on either side of lines [first, end): `head` is every line before them with its line
 * break, `tail` every line after them with the break before it. Kept from one edit to the next,
 * so each edit joins the two with the changed lines instead of cutting the whole text again:
 * cutting the text the last edit produced would copy all of it, on every key.
 */
export interface TextAround {
  /** The document lines these pieces were taken for; reused only while the tab still has them. */
  lines: readonly string[];
  first: number;
  /** Lines after the range. */
  after: number;
  head: string;
  tail: string;
}

/** The pieces around lines [range) of `text`, whose lines are `lines`: `kept` when it still fits. */
export function textAround(
  text: string,
  lines: readonly string[],
  range: LineRange,
  kept: TextAround | null,
): TextAround {
  const after = lines.length - range.end;
  if (kept && kept.lines === lines && kept.first === range.first && kept.after === after) return kept;
  const from = offsetOfLine(lines, range.first);
  let to = from;
  for (let i = range.first; i < range.end; i++) to += lines[i].length + 1;
  to -= 1; // the line break after the last line of the range belongs to the tail
  return { lines, first: range.first, after, head: text.slice(0, from), tail: text.slice(to) };
}
