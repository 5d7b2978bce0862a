// Offsets between the text area's display text and the document's real text. Both texts have
// the same number of lines; offsets count UTF-16 code units, like the text area's selection.

import { displayColumn, displayLine, realColumn } from './imageRef';

/**
 * Maps an offset in the display text to the real text. Inside a fold text the offset lands at the
 * start of its reference, at the fold text's end at the reference's end; elsewhere it keeps its
 * distance from the nearest reference or the line start.
 */
export function displayToRealOffset(
  displayLines: readonly string[],
  realLines: readonly string[],
  offset: number,
): number {
  let displayPos = 0;
  let realPos = 0;
  for (let i = 0; i < displayLines.length; i++) {
    const d = displayLines[i];
    const r = i < realLines.length ? realLines[i] : d;
    const end = displayPos + d.length;
    if (offset <= end) {
      const u = offset - displayPos;
      return realPos + (r === d ? u : realColumn(r, u));
    }
    displayPos = end + 1;
    realPos += r.length + 1;
  }
  return Math.max(0, realPos - 1);
}

/** Maps an offset in the real text to the display text; inside a reference it lands at the start
 * of its fold text. */
export function realToDisplayOffset(realText: string, offset: number): number {
  const lines = realText.split('\n');
  let lineStart = 0;
  let displayPos = 0;
  for (const line of lines) {
    const shown = displayLine(line);
    if (offset <= lineStart + line.length) {
      return displayPos + Math.min(displayColumn(line, offset - lineStart), shown.length);
    }
    lineStart += line.length + 1;
    displayPos += shown.length + 1;
  }
  return Math.max(0, displayPos - 1);
}
