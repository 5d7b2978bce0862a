// Lines so long that drawing a coloured copy of them under the text area would cost every key
// seconds of layout: while the editor shows one, the text area draws its own text in plain
// colour and the highlighted layer draws nothing, so each character is laid out once, not twice.

import type { LineRange } from './textSlice';

/** A line longer than this many characters is drawn plainly by the text area. */
export const PLAIN_LINE_LENGTH = 50_000;

/** Whether any of lines [range) is too long for the highlighted layer. */
export function drawsPlainly(lines: readonly string[], range: LineRange): boolean {
  const end = Math.min(range.end, lines.length);
  for (let i = Math.max(0, range.first); i < end; i++) {
    if (lines[i].length > PLAIN_LINE_LENGTH) return true;
  }
  return false;
}
