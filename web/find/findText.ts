// The text the search runs over: the document as the editor shows it, with image references
// folded, and where in it the fold texts stand. A match that touches a fold text is dropped, so a
// replacement never cuts into the picture data hidden behind it; the words around a reference are
// shown as they are and are found like any others.

import { displayLine, foldSpans, LONE_CR_MARK } from '../editor/imageRef';
import type { FindMatch } from './findSearch';

/** Half-open range [start, end) of the display text. */
export interface TextRange {
  start: number;
  end: number;
}

export interface FindText {
  realLines: readonly string[];
  displayLines: string[];
  displayText: string;
  /** The fold texts' ranges, ascending. */
  folded: TextRange[];
}

export function buildFindText(realLines: readonly string[]): FindText {
  const displayLines = new Array<string>(realLines.length);
  const folded: TextRange[] = [];
  let offset = 0;
  for (let i = 0; i < realLines.length; i++) {
    const real = realLines[i];
    const shown = displayLine(real);
    displayLines[i] = shown;
    if (shown !== real) {
      // The mark of a lone carriage return stands for that one character; a match may take it.
      for (const span of foldSpans(real)) {
        if (span.fold === LONE_CR_MARK) continue;
        const start = offset + span.displayStart;
        folded.push({ start, end: start + span.fold.length });
      }
    }
    offset += shown.length + 1;
  }
  return { realLines, displayLines, displayText: displayLines.join('\n'), folded };
}

/** The matches that overlap no fold text; both lists ascending, so one walk does. */
export function dropFolded(matches: readonly FindMatch[], folded: readonly TextRange[]): FindMatch[] {
  if (folded.length === 0) return matches.slice();
  const kept: FindMatch[] = [];
  let f = 0;
  for (const match of matches) {
    while (f < folded.length && folded[f].end <= match.start) f++;
    const range = folded[f];
    if (range && range.start < match.end) continue;
    kept.push(match);
  }
  return kept;
}

/** The raw index brought into 0 … n − 1, negative numbers included; 0 without matches. */
export function wrapIndex(raw: number, count: number): number {
  return count > 0 ? ((raw % count) + count) % count : 0;
}

/** The 0-based line of a display offset. */
export function lineAt(text: string, offset: number): number {
  let line = 0;
  for (let at = text.indexOf('\n'); at >= 0 && at < offset; at = text.indexOf('\n', at + 1)) line++;
  return line;
}

/** The scroll top that brings a line into the middle of the view. */
export function centredScrollTop(line: number, lineHeight: number, viewHeight: number): number {
  return Math.max(0, line * lineHeight - viewHeight / 2 + lineHeight / 2);
}
