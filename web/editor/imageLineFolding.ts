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
interface LineEdit {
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

/** New lines [head, newLength - tail) changed; `pairs` maps some of them to the old line they
 * still are. Lines outside that range are unchanged, counted from the top and from the bottom. */
interface Alignment {
  head: number;
  tail: number;
  pairs: Map<number, number>;
}

function alignAtCaret(
  oldDisplay: readonly string[],
  newLines: readonly string[],
  caret: number,
): Alignment | null {
  const edit = editEndingAtCaret(oldDisplay, newLines, caret);
  if (!edit) return null;
  return {
    head: edit.start.line,
    tail: newLines.length - 1 - edit.newEnd.line,
    pairs: pairChangedLines(edit, oldDisplay, newLines),
  };
}

// Without a usable caret, whole equal lines are matched from the top and from the bottom. Fold
// texts share their opening characters, so a match by characters could run from one fold text
// into the next; a match by whole lines cannot.
function alignByLines(oldDisplay: readonly string[], newLines: readonly string[]): Alignment {
  const max = Math.min(oldDisplay.length, newLines.length);
  let head = 0;
  while (head < max && oldDisplay[head] === newLines[head]) head++;
  let tail = 0;
  while (
    tail < max - head &&
    oldDisplay[oldDisplay.length - 1 - tail] === newLines[newLines.length - 1 - tail]
  ) {
    tail++;
  }
  return { head, tail, pairs: new Map() };
}

function keptImageLines(alignment: Alignment, folded: readonly boolean[], newLength: number): number {
  let kept = 0;
  for (let i = 0; i < alignment.head; i++) if (folded[i]) kept++;
  const delta = folded.length - newLength;
  for (let j = newLength - alignment.tail; j < newLength; j++) if (folded[j + delta]) kept++;
  for (const old of alignment.pairs.values()) if (folded[old]) kept++;
  return kept;
}

// The caret tells repeated fold texts apart, but nothing proves it sits where the change ended
// (a caret put elsewhere can still fit the texts). Both readings are valid alignments of the two
// texts, so the one that keeps more image lines wins: a fold text that reads as before never
// loses its picture. On a tie the caret's reading holds.
function chooseAlignment(
  oldReal: readonly string[],
  oldDisplay: readonly string[],
  newLines: readonly string[],
  caret: number | undefined,
): Alignment {
  const byLines = alignByLines(oldDisplay, newLines);
  const atCaret = caret === undefined ? null : alignAtCaret(oldDisplay, newLines, caret);
  if (!atCaret) return byLines;
  const folded = oldReal.map((line, i) => line !== oldDisplay[i] && line !== `${oldDisplay[i]}\r`);
  const length = newLines.length;
  return keptImageLines(byLines, folded, length) > keptImageLines(atCaret, folded, length)
    ? byLines
    : atCaret;
}

/** The real text for a changed display text. */
export function restoreRealText(input: RestoreInput): string {
  const oldReal = input.oldRealLines;
  const oldDisplay = input.oldDisplayLines ?? toDisplayLines(oldReal);
  const newLines = input.newDisplay.split('\n');
  const { head, tail, pairs } = chooseAlignment(oldReal, oldDisplay, newLines, input.caret);
  const delta = oldReal.length - newLines.length;
  const changedEnd = newLines.length - tail;

  // Line breaks keep the document's CRLF form where it has one: a changed line ends in "\r" when
  // the lines around the change do, and the document's last line only when it did before.
  const around = oldReal[Math.min(head, oldReal.length - 1)];
  const crlf = around.endsWith('\r') || (head > 0 && oldReal[head - 1].endsWith('\r'));
  const lastHadCr = oldReal[oldReal.length - 1].endsWith('\r');

  const out: string[] = oldReal.slice(0, head);
  for (let i = head; i < changedEnd; i++) {
    const paired = pairs.get(i);
    if (paired !== undefined) {
      out.push(oldReal[paired]);
      continue;
    }
    const isLast = i === newLines.length - 1;
    out.push((isLast ? lastHadCr : crlf) ? newLines[i] + '\r' : newLines[i]);
  }
  for (let j = changedEnd; j < newLines.length; j++) out.push(oldReal[j + delta]);
  return out.join('\n');
}
