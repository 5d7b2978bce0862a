// Offsets between the text area's display text and the document's real text. Both texts have
// the same number of lines; offsets count UTF-16 code units, like the text area's selection.

import { isImageLine, displayLine } from './imageRef';

/**
 * Maps an offset in the display text to the real text. Inside a fold text the offset lands at the
 * start of the real image line, at the fold text's end it lands at the image line's end; in any
 * other line it keeps its distance from the line start.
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
    const folded = r !== d && isImageLine(r);
    const end = displayPos + d.length;
    if (offset <= end) {
      const u = offset - displayPos;
      if (folded) return realPos + (u >= d.length ? r.length : 0);
      return realPos + u;
    }
    displayPos = end + 1;
    realPos += r.length + 1;
  }
  return Math.max(0, realPos - 1);
}

/** Maps an offset in the real text to the display text; inside an image line it lands at the
 * start of the fold text. */
export function realToDisplayOffset(realText: string, offset: number): number {
  const lines = realText.split('\n');
  let lineStart = 0;
  let displayPos = 0;
  for (const line of lines) {
    const image = isImageLine(line);
    const shown = displayLine(line);
    if (offset <= lineStart + line.length) {
      return displayPos + (image ? 0 : Math.min(offset - lineStart, shown.length));
    }
    lineStart += line.length + 1;
    displayPos += shown.length + 1;
  }
  return Math.max(0, displayPos - 1);
}

/**
 * Where the caret goes after a change folded the line it is in: a caret at the end of the
 * image line stays at the end of the fold text (the user just finished typing the reference),
 * anywhere else in it the caret goes to the fold text's start.
 */
export function realToDisplayCaret(realText: string, offset: number): number {
  const lineStart = realText.lastIndexOf('\n', offset - 1) + 1;
  const lineEndIndex = realText.indexOf('\n', offset);
  const lineEnd = lineEndIndex < 0 ? realText.length : lineEndIndex;
  const line = realText.slice(lineStart, lineEnd);
  const display = realToDisplayOffset(realText, offset);
  if (offset === lineEnd && isImageLine(line)) return display + displayLine(line).length;
  return display;
}
