// Turns a changed display text (what the text area holds) back into the document's real text.
//
// The text area holds fold texts in place of image references, so a change of it is worked out
// as one replaced stretch (old = A + X + B becomes new = A + Y + B) and applied to the real text
// at the matching places. A fold text stands for text the user cannot see, so it is atomic: a
// reference goes only when the replaced stretch covers its whole fold text; a change that starts
// or ends inside a fold text is pulled back to its edge, and text typed inside one lands after
// it. Nothing else of the real text is touched, so no edit can drop text the user did not see.

import { displayLines as toDisplayLines, foldSpans } from './imageRef';

/** The replaced stretch: old display [start, oldEnd) became new display [start, newEnd). */
interface DisplayEdit {
  start: number;
  oldEnd: number;
  newEnd: number;
}

function commonPrefix(a: string, b: string, limit: number): number {
  let n = 0;
  while (n < limit && a.charCodeAt(n) === b.charCodeAt(n)) n++;
  return n;
}

// Without a caret: the longest common start and end.
function editWithoutCaret(oldText: string, newText: string): DisplayEdit {
  const start = commonPrefix(oldText, newText, Math.min(oldText.length, newText.length));
  let tail = 0;
  const maxTail = Math.min(oldText.length, newText.length) - start;
  while (
    tail < maxTail &&
    oldText.charCodeAt(oldText.length - 1 - tail) === newText.charCodeAt(newText.length - 1 - tail)
  ) {
    tail++;
  }
  return { start, oldEnd: oldText.length - tail, newEnd: newText.length - tail };
}

// The text after the caret is what the change left untouched, so a caret right after the
// inserted text tells repeated texts apart (two image lines with the same fold text, say).
function editEndingAtCaret(oldText: string, newText: string, caret: number): DisplayEdit | null {
  if (caret < 0 || caret > newText.length) return null;
  const tailLength = newText.length - caret;
  if (tailLength > oldText.length || !oldText.endsWith(newText.slice(caret))) return null;
  const oldEnd = oldText.length - tailLength;
  return { start: commonPrefix(oldText, newText, Math.min(caret, oldEnd)), oldEnd, newEnd: caret };
}

/** A fold text in the old display text and the reference it stands for in the old real text. */
interface Fold {
  displayStart: number;
  displayEnd: number;
  realStart: number;
  realEnd: number;
}

interface LinePlace {
  displayStart: number;
  realStart: number;
  displayLength: number;
  real: string;
}

function linePlaces(real: readonly string[], display: readonly string[]): LinePlace[] {
  const places: LinePlace[] = [];
  let d = 0;
  let r = 0;
  for (let i = 0; i < real.length; i++) {
    places.push({ displayStart: d, realStart: r, displayLength: display[i].length, real: real[i] });
    d += display[i].length + 1;
    r += real[i].length + 1;
  }
  return places;
}

function foldsOf(places: readonly LinePlace[]): Fold[] {
  const folds: Fold[] = [];
  for (const place of places) {
    for (const span of foldSpans(place.real)) {
      folds.push({
        displayStart: place.displayStart + span.displayStart,
        displayEnd: place.displayStart + span.displayStart + span.fold.length,
        realStart: place.realStart + span.realStart,
        realEnd: place.realStart + span.realEnd,
      });
    }
  }
  return folds;
}

const removedFolds = (start: number, oldEnd: number, folds: readonly Fold[]) =>
  folds.filter((f) => start <= f.displayStart && f.displayEnd <= oldEnd).length;

// The caret pins the change down, but nothing proves it sits where the change ended (a caret
// put elsewhere can still fit the texts). Both readings are valid, so the one that removes fewer
// pictures wins; on a tie the caret's reading holds. Two fold texts share their opening
// characters, so the common start and end are counted here as if widened to whole fold texts
// (applied, a stretch that reaches into a fold text is narrowed instead, and removes nothing).
function chooseEdit(oldText: string, newText: string, caret: number | undefined, folds: readonly Fold[]) {
  const plain = editWithoutCaret(oldText, newText);
  const atCaret = caret === undefined ? null : editEndingAtCaret(oldText, newText, caret);
  if (!atCaret) return plain;
  const plainRemoves = removedFolds(
    outsideFolds(plain.start, folds, 'start'),
    outsideFolds(plain.oldEnd, folds, 'end'),
    folds,
  );
  return plainRemoves < removedFolds(atCaret.start, atCaret.oldEnd, folds) ? plain : atCaret;
}

/** A display offset that is never inside a fold text, pulled to the fold text's `edge`. */
function outsideFolds(offset: number, folds: readonly Fold[], edge: 'start' | 'end'): number {
  for (const f of folds) {
    if (f.displayStart < offset && offset < f.displayEnd)
      return edge === 'start' ? f.displayStart : f.displayEnd;
  }
  return offset;
}

/** The real offset of a display offset that lies outside every fold text. */
function realOffset(offset: number, places: readonly LinePlace[], folds: readonly Fold[]): number {
  let line = places.length - 1;
  while (line > 0 && places[line].displayStart > offset) line--;
  const place = places[line];
  let col = Math.min(offset - place.displayStart, place.displayLength);
  let real = place.realStart;
  // Fold texts before the offset on its line count with their references' lengths instead.
  for (const f of folds) {
    if (f.realStart < place.realStart || f.displayEnd > offset) continue;
    col -= f.displayEnd - f.displayStart;
    real += f.realEnd - f.realStart;
  }
  return real + col;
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

export interface RestoredEdit {
  /** The new real text of the lines given. */
  text: string;
  /** Where the caret belongs in it: right after the inserted text. */
  caret: number;
}

/** The real text for a changed display text, and the caret in it. */
export function restoreEdit(input: RestoreInput): RestoredEdit {
  const oldReal = input.oldRealLines;
  const oldDisplay = input.oldDisplayLines ?? toDisplayLines(oldReal);
  const oldText = oldDisplay.join('\n');
  const realText = oldReal.join('\n');
  const places = linePlaces(oldReal, oldDisplay);
  const folds = foldsOf(places);
  const edit = chooseEdit(oldText, input.newDisplay, input.caret, folds);
  let inserted = input.newDisplay.slice(edit.start, edit.newEnd);

  // Only whole fold texts go; a stretch that reaches into one stops at its edge.
  const start = outsideFolds(edit.start, folds, 'end');
  const end = Math.max(start, outsideFolds(edit.oldEnd, folds, 'start'));
  const realStart = realOffset(start, places, folds);
  const realEnd = Math.max(realStart, realOffset(end, places, folds));

  // A CRLF document keeps its form: typed line breaks take the carriage return of the lines
  // around them. The carriage return itself is never shown, so a deletion right before a line
  // break still takes it along with the "\n" it belongs to.
  let line = places[0];
  for (const place of places) if (place.realStart <= realStart) line = place;
  const crlf = line.real.endsWith('\r') || (line !== places[0] && realText[line.realStart - 2] === '\r');
  if (crlf) inserted = inserted.replace(/\r?\n/g, '\r\n');

  const text = realText.slice(0, realStart) + inserted + realText.slice(realEnd);
  return { text, caret: realStart + inserted.length };
}

/** The real text for a changed display text. */
export function restoreRealText(input: RestoreInput): string {
  return restoreEdit(input).text;
}
