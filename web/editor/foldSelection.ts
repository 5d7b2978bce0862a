// Backspace or Delete next to a folded picture first selects its whole fold text instead of
// eating one of its characters; the next press then deletes the picture on purpose (a selection
// that covers a whole fold text removes its reference).

import { foldSpans } from './imageRef';
import { lineOfOffset } from './textSlice';

export interface FoldRange {
  start: number;
  end: number;
  /** The document line it stands on. */
  line: number;
}

/**
 * The fold text a Backspace (`backward`) or Delete (`forward`) at a collapsed caret would reach
 * into, as display offsets; null when the key deletes an ordinary character.
 */
export function foldToSelect(
  realLines: readonly string[],
  lineStarts: readonly number[],
  caret: number,
  direction: 'backward' | 'forward',
): FoldRange | null {
  const line = lineOfOffset(lineStarts, caret);
  const real = realLines[line];
  if (real === undefined) return null;
  const col = caret - lineStarts[line];
  for (const span of foldSpans(real)) {
    const start = span.displayStart;
    const end = start + span.fold.length;
    const reaches = direction === 'backward' ? start < col && col <= end : start <= col && col < end;
    if (reaches) return { start: lineStarts[line] + start, end: lineStarts[line] + end, line };
  }
  return null;
}
