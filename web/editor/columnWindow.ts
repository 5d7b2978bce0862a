// Lines many thousands of characters long are held in the text area as a window of columns. The
// web view lays out everything the text area holds, wrapped or not, on every key and when the
// text is set: a 10 MB line took it seconds each time. So while the slice holds such a line, every
// held line is cut to the same columns [column, column + COLUMN_WINDOW), like an editor scrolled
// sideways by columns, and the window follows the caret. Everything outside the text area (the
// tab's text, selection offsets, copy, find, undo, the save) still sees whole lines: offsets are
// mapped through the pieces held here.

import type { LineRange } from './textSlice';

/** A slice holding a line longer than this is held as a window of columns. */
export const LONG_LINE = 2_000;
/** Columns of each line the window holds: several screens wide, so the view rarely reaches an edge. */
export const COLUMN_WINDOW = 600;
/** The window moves once the caret comes this close to one of its edges (except a line's own). */
export const COLUMN_SLACK = 150;

/** Columns [from, to) of one line, as the text area holds them. */
export interface Piece {
  from: number;
  to: number;
}

/** What the text area holds for a slice of lines. */
export interface HeldText {
  /** The first column of the window; 0 when lines are held whole. */
  column: number;
  windowed: boolean;
  pieces: Piece[];
  /** Offset of each piece in `text`. */
  starts: number[];
  /** Offset of each whole line in the slice's whole text. */
  lineStarts: number[];
  /** Whether some piece leaves out part of its line. */
  cut: boolean;
  text: string;
}

/** Whether any of lines [range) is long enough for a window of columns. */
export function holdsColumns(lines: readonly string[], range: LineRange): boolean {
  const end = Math.min(range.end, lines.length);
  for (let i = Math.max(0, range.first); i < end; i++) if (lines[i].length > LONG_LINE) return true;
  return false;
}

/** The characters a line costs the text area: a long line only costs its window. */
export function heldLength(length: number): number {
  return length > LONG_LINE ? COLUMN_WINDOW : length;
}

/**
 * The window's first column for a caret at `caretColumn` of a line `lineLength` long: `current`
 * while the caret keeps clear of its edges, else a window with the caret well inside. Columns are
 * multiples of the slack, so small moves of the caret do not move the window.
 */
export function chooseColumn(current: number, caretColumn: number, lineLength: number): number {
  const leftClear = current === 0 || caretColumn >= current + COLUMN_SLACK;
  const rightClear =
    caretColumn <= current + COLUMN_WINDOW - COLUMN_SLACK || lineLength <= current + COLUMN_WINDOW;
  if (leftClear && rightClear) return current;
  const column = Math.floor((caretColumn - COLUMN_WINDOW / 2) / COLUMN_SLACK) * COLUMN_SLACK;
  return Math.max(0, column);
}

function build(
  lines: readonly string[],
  range: LineRange,
  column: number,
  windowed: boolean,
  pieces: Piece[],
  text?: string,
): HeldText {
  const starts = new Array<number>(pieces.length);
  const lineStarts = new Array<number>(pieces.length);
  let local = 0;
  let whole = 0;
  let cut = false;
  const parts: string[] = text === undefined ? new Array<string>(pieces.length) : [];
  for (let k = 0; k < pieces.length; k++) {
    const line = lines[range.first + k];
    const { from, to } = pieces[k];
    starts[k] = local;
    lineStarts[k] = whole;
    local += to - from + 1;
    whole += line.length + 1;
    if (from > 0 || to < line.length) cut = true;
    if (text === undefined) parts[k] = from === 0 && to === line.length ? line : line.slice(from, to);
  }
  return { column, windowed, pieces, starts, lineStarts, cut, text: text ?? parts.join('\n') };
}

/** Lines [range) as the text area holds them: whole, or cut to the window at `column`. */
export function holdLines(lines: readonly string[], range: LineRange, column: number): HeldText {
  const windowed = holdsColumns(lines, range);
  const at = windowed ? column : 0;
  const pieces: Piece[] = [];
  for (let i = range.first; i < range.end; i++) {
    const length = lines[i].length;
    pieces.push(
      windowed
        ? { from: Math.min(at, length), to: Math.min(length, at + COLUMN_WINDOW) }
        : { from: 0, to: length },
    );
  }
  return build(lines, range, at, windowed, pieces);
}

/**
 * What `text` (the text area's value after a typed change) holds of lines [range): each of its
 * lines must be the matching line from the window's column on (whole lines when not windowed),
 * and no longer than twice the window. Null when it is not, and the text area must be rewritten.
 */
export function readHeld(
  lines: readonly string[],
  range: LineRange,
  column: number,
  windowed: boolean,
  text: string,
): HeldText | null {
  const pieces: Piece[] = [];
  let at = 0;
  for (let i = range.first; i < range.end; i++) {
    const next = text.indexOf('\n', at);
    const to = next < 0 ? text.length : next;
    if (next < 0 !== (i === range.end - 1)) return null;
    const line = lines[i];
    const piece = text.slice(at, to);
    const from = windowed ? Math.min(column, line.length) : 0;
    if (windowed ? piece.length > 2 * COLUMN_WINDOW || !line.startsWith(piece, from) : piece !== line) {
      return null;
    }
    pieces.push({ from, to: from + piece.length });
    at = to + 1;
  }
  return build(lines, range, windowed ? column : 0, windowed, pieces, text);
}

function pieceAt(held: HeldText, local: number): number {
  let low = 0;
  let high = held.starts.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (held.starts[mid] <= local) low = mid;
    else high = mid - 1;
  }
  return low;
}

/** An offset of the text area's value as an offset of the slice's whole text. */
export function toWhole(held: HeldText, local: number): number {
  const k = pieceAt(held, local);
  const piece = held.pieces[k];
  const column = Math.min(local - held.starts[k], piece.to - piece.from);
  return held.lineStarts[k] + piece.from + column;
}

/**
 * An offset of the slice's whole text as an offset of the text area's value, moved to the nearest
 * held column when the window leaves it out; `exact` says whether it is held.
 */
export function toLocal(held: HeldText, whole: number): { local: number; exact: boolean } {
  let k = 0;
  while (k + 1 < held.lineStarts.length && held.lineStarts[k + 1] <= whole) k++;
  const piece = held.pieces[k];
  const column = whole - held.lineStarts[k];
  const inside = Math.max(piece.from, Math.min(column, piece.to));
  return { local: held.starts[k] + inside - piece.from, exact: inside === column };
}

/** A change of the slice's whole text: [start, end) replaced by `inserted`. */
export interface WindowEdit {
  start: number;
  end: number;
  inserted: string;
  /** The caret after the change, when one was given. */
  caret?: number;
}

/**
 * The change of the slice's whole text that turned the text area's value from `held.text` into
 * `typed`: the changed stretch of the value, mapped through the pieces. `caret` (in `typed`)
 * places an ambiguous change, as typing "a" into "aa", and comes back mapped.
 */
export function windowEdit(held: HeldText, typed: string, caret?: number): WindowEdit {
  const before = held.text;
  const limit = Math.min(before.length, typed.length);
  let head = 0;
  while (head < limit && before.charCodeAt(head) === typed.charCodeAt(head)) head++;
  if (caret !== undefined) head = Math.min(head, caret);
  let tail = 0;
  while (
    tail < limit - head &&
    before.charCodeAt(before.length - 1 - tail) === typed.charCodeAt(typed.length - 1 - tail)
  ) {
    tail++;
  }
  const oldEnd = before.length - tail;
  const inserted = typed.slice(head, typed.length - tail);
  const start = toWhole(held, head);
  const end = Math.max(start, toWhole(held, oldEnd));
  if (caret === undefined) return { start, end, inserted };
  let mapped: number;
  if (caret <= head) mapped = toWhole(held, caret);
  else if (caret >= head + inserted.length) {
    mapped = toWhole(held, caret - inserted.length - head + oldEnd) - end + start + inserted.length;
  } else mapped = start + caret - head;
  return { start, end, inserted, caret: mapped };
}

/** The slice's whole text, lines [range) of `lines`, after `edit`. */
export function applyWindowEdit(lines: readonly string[], edit: WindowEdit): string {
  const whole = lines.join('\n');
  return whole.slice(0, edit.start) + edit.inserted + whole.slice(edit.end);
}

/**
 * The edit as a change inside one line, when it is one: no line break typed or removed.
 * `line` is the line's index in the slice and [from, to) its columns replaced.
 */
export function lineEdit(
  held: HeldText,
  edit: WindowEdit,
): { line: number; from: number; to: number } | null {
  if (edit.inserted.includes('\n')) return null;
  let k = 0;
  while (k + 1 < held.lineStarts.length && held.lineStarts[k + 1] <= edit.start) k++;
  const lineEnd = k + 1 < held.lineStarts.length ? held.lineStarts[k + 1] - 1 : Infinity;
  if (edit.end > lineEnd) return null;
  return { line: k, from: edit.start - held.lineStarts[k], to: edit.end - held.lineStarts[k] };
}

/**
 * A selection the window showed cut (`whole`, shown as `shown` in the text area), after the user
 * moved it in the text area to `now`: an end the move left where it was keeps its whole offset,
 * so Shift and an arrow extend the user's selection and an arrow alone collapses it to its real
 * end. Null when neither end stayed (the selection is then the text area's own).
 */
export function carrySelection(
  whole: { start: number; end: number },
  shown: readonly [number, number],
  now: readonly [number, number],
  held: HeldText,
): { start: number; end: number } | null {
  const [start, end] = now;
  if (start === end) {
    if (start === shown[0]) return { start: whole.start, end: whole.start };
    if (start === shown[1]) return { start: whole.end, end: whole.end };
    return null;
  }
  if (start === shown[0]) return { start: whole.start, end: Math.max(whole.start, toWhole(held, end)) };
  if (end === shown[1]) return { start: Math.min(toWhole(held, start), whole.end), end: whole.end };
  return null;
}

/**
 * The window's first column for a view scrolled sideways to columns [first, last) of lines at
 * most `longest` long: `current` while the view keeps clear of its edges (half the slack), else a
 * window around the middle of the view.
 */
export function columnForView(current: number, first: number, last: number, longest: number): number {
  const margin = COLUMN_SLACK / 2;
  const leftClear = current === 0 || first >= current + margin;
  const rightClear = last <= current + COLUMN_WINDOW - margin || longest <= current + COLUMN_WINDOW;
  if (leftClear && rightClear) return current;
  const middle = (first + last) / 2;
  return Math.max(0, Math.floor((middle - COLUMN_WINDOW / 2) / COLUMN_SLACK) * COLUMN_SLACK);
}

/**
 * The window's first column once the text area holding `held` of lines [range) was scrolled
 * sideways to `scrollLeft`, showing `width` pixels at `perColumn` pixels a column: the view's
 * columns are counted from the window's first.
 */
export function columnForScroll(
  held: HeldText,
  lines: readonly string[],
  range: LineRange,
  scrollLeft: number,
  width: number,
  perColumn: number,
): number {
  let longest = 0;
  for (let i = range.first; i < range.end; i++) longest = Math.max(longest, lines[i].length);
  const first = held.column + scrollLeft / perColumn;
  return columnForView(held.column, first, first + width / perColumn, longest);
}
