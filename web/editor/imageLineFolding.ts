// Turns a changed display text (what the text area holds) back into the document's real text.
//
// The text area never holds the image lines themselves, only their fold texts, so every change
// has to pair the fold texts that are still there with the image lines they stand for. A text
// area change replaces one stretch of text: old = A + X + B becomes new = A + Y + B. Lines wholly
// inside A or B are unchanged and keep their real form by position (counted from the end for B),
// which stays right when the change adds or removes line breaks. Only the first and the last of
// the changed lines can still be an unchanged fold text, and each pairs only with the old line it
// came from. Everything else is taken as typed: an edited fold text replaces its image.

import { displayLines as toDisplayLines } from './imageRef';

interface Pos {
  line: number;
  col: number;
}

/** The changed stretch: it starts at `start` in both texts and ends at `oldEnd` / `newEnd`. */
export interface LineEdit {
  start: Pos;
  oldEnd: Pos;
  newEnd: Pos;
}

function commonPrefix(a: readonly string[], b: readonly string[], aEnd: Pos, bEnd: Pos): Pos {
  let i = 0;
  while (i < aEnd.line && i < bEnd.line && a[i] === b[i]) i++;
  const limit = Math.min(i === aEnd.line ? aEnd.col : a[i].length, i === bEnd.line ? bEnd.col : b[i].length);
  const x = a[i];
  const y = b[i];
  let n = 0;
  while (n < limit && x.charCodeAt(n) === y.charCodeAt(n)) n++;
  return { line: i, col: n };
}

function commonSuffix(a: readonly string[], b: readonly string[], start: Pos): { aEnd: Pos; bEnd: Pos } {
  let ia = a.length - 1;
  let ib = b.length - 1;
  while (ia > start.line && ib > start.line && a[ia] === b[ib]) {
    ia--;
    ib--;
  }
  const x = a[ia];
  const y = b[ib];
  const limit = Math.min(
    x.length - (ia === start.line ? start.col : 0),
    y.length - (ib === start.line ? start.col : 0),
  );
  let n = 0;
  while (n < limit && x.charCodeAt(x.length - 1 - n) === y.charCodeAt(y.length - 1 - n)) n++;
  return { aEnd: { line: ia, col: x.length - n }, bEnd: { line: ib, col: y.length - n } };
}

function positionOf(lines: readonly string[], offset: number): Pos | null {
  let rest = offset;
  for (let i = 0; i < lines.length; i++) {
    if (rest <= lines[i].length) return { line: i, col: rest };
    rest -= lines[i].length + 1;
  }
  return null;
}

// The text after the caret is what the change left untouched at the end, so a caret that sits
// right after the inserted text pins the change down even where the texts repeat themselves
// (two image lines with the same fold text, say). Returns null when the caret cannot be such a
// place, for instance after a change that touched two separate stretches.
function editEndingAtCaret(
  oldLines: readonly string[],
  newLines: readonly string[],
  caret: number,
): LineEdit | null {
  const newEnd = positionOf(newLines, caret);
  if (!newEnd) return null;
  const delta = oldLines.length - newLines.length;
  const oldLine = newEnd.line + delta;
  if (oldLine < 0 || oldLine >= oldLines.length) return null;
  for (let j = newEnd.line + 1; j < newLines.length; j++) {
    if (newLines[j] !== oldLines[j + delta]) return null;
  }
  const tail = newLines[newEnd.line].slice(newEnd.col);
  if (!oldLines[oldLine].endsWith(tail)) return null;
  const oldEnd = { line: oldLine, col: oldLines[oldLine].length - tail.length };
  return { start: commonPrefix(oldLines, newLines, oldEnd, newEnd), oldEnd, newEnd };
}

function smallestEdit(oldLines: readonly string[], newLines: readonly string[]): LineEdit {
  const last = (lines: readonly string[]) => ({
    line: lines.length - 1,
    col: lines[lines.length - 1].length,
  });
  const start = commonPrefix(oldLines, newLines, last(oldLines), last(newLines));
  const { aEnd, bEnd } = commonSuffix(oldLines, newLines, start);
  return { start, oldEnd: aEnd, newEnd: bEnd };
}

/** Locates the one stretch a change replaced, using the caret after the change when it fits. */
export function locateEdit(
  oldLines: readonly string[],
  newLines: readonly string[],
  caret?: number,
): LineEdit {
  return (
    (caret !== undefined && editEndingAtCaret(oldLines, newLines, caret)) || smallestEdit(oldLines, newLines)
  );
}

// Which old line each of the changed new lines still is, unchanged. A change inside one line
// keeps that line when the line reads as before. A change across lines can only have carried an
// old line over whole: the first changed line is old line La when the change began at its end,
// the last changed line is old line Lb when the change ended at its start. A line put together
// from pieces of two lines is new text, even when it reads like one of them.
function pairChangedLines(
  edit: LineEdit,
  oldDisplay: readonly string[],
  newLines: readonly string[],
): Map<number, number> {
  const pairs = new Map<number, number>();
  const { start, oldEnd, newEnd } = edit;
  const la = start.line;
  const lb = oldEnd.line;
  const first = la;
  const last = newEnd.line;
  if (first === last && la === lb) {
    if (newLines[first] === oldDisplay[la]) pairs.set(first, la);
    return pairs;
  }
  const firstCarried = start.col === oldDisplay[la].length && newLines[first] === oldDisplay[la];
  const lastCarried = oldEnd.col === 0 && newLines[last] === oldDisplay[lb];
  if (firstCarried) pairs.set(first, la);
  if (lastCarried && !(first === last && firstCarried) && !(la === lb && firstCarried)) pairs.set(last, lb);
  return pairs;
}

export interface RestoreInput {
  /** The text area's new value. */
  newDisplay: string;
  /** The document's lines before the change. */
  oldRealLines: readonly string[];
  /** Their display lines; computed when not given. */
  oldDisplayLines?: readonly string[];
  /** The collapsed caret after the change, as an offset in `newDisplay`. */
  caret?: number;
}

/** The real text for a changed display text. */
export function restoreRealText(input: RestoreInput): string {
  const oldReal = input.oldRealLines;
  const oldDisplay = input.oldDisplayLines ?? toDisplayLines(oldReal);
  const newLines = input.newDisplay.split('\n');
  const edit = locateEdit(oldDisplay, newLines, input.caret);
  const la = edit.start.line;
  const lb = edit.oldEnd.line;
  const last = edit.newEnd.line;
  const delta = oldReal.length - newLines.length;
  const pairs = pairChangedLines(edit, oldDisplay, newLines);

  // Line breaks the change typed take the CRLF form when the lines around them have it.
  const crlf = oldReal[la].endsWith('\r') || (la > 0 && oldReal[la - 1].endsWith('\r'));
  const out: string[] = oldReal.slice(0, la);
  for (let i = la; i <= last; i++) {
    const paired = pairs.get(i);
    if (paired !== undefined) {
      out.push(oldReal[paired]);
    } else if (i < last) {
      out.push(crlf ? newLines[i] + '\r' : newLines[i]);
    } else {
      out.push(oldReal[lb].endsWith('\r') ? newLines[i] + '\r' : newLines[i]);
    }
  }
  for (let j = last + 1; j < newLines.length; j++) out.push(oldReal[j + delta]);
  return out.join('\n');
}
