// Building image lines and placing them in a document's text. Everything here is pure over the
// text, so a picture that arrives after a file dialog is placed against the text the tab holds
// at that moment, not the one it held when the dialog opened.

import { isImageLine } from '../imageRef';

/**
 * The alternative text for a file name, made safe for the one-line image reference: a line break
 * would split the line, a "]" would end the alternative text early (the line would then show
 * unfolded with its whole picture data), an unbalanced "[" confuses the preview, and a trailing
 * backslash would escape the closing bracket. Brackets become parentheses, line breaks spaces,
 * backslashes are doubled.
 */
export function imageAltText(fileName: string): string {
  return fileName
    .replace(/\r\n|[\r\n\u2028\u2029]/g, ' ')
    .replace(/\[/g, '(')
    .replace(/\]/g, ')')
    .replace(/\\/g, '\\\\');
}

export function buildImageLine(fileName: string, dataUrl: string): string {
  return `![${imageAltText(fileName)}](${dataUrl})`;
}

/** The text with `line` as a new line after line `afterIndex` (clamped to the last line). */
export function insertLineAfter(text: string, afterIndex: number, line: string): string {
  const lines = text.split('\n');
  const at = Math.min(Math.max(0, afterIndex), lines.length - 1) + 1;
  lines.splice(at, 0, line);
  return lines.join('\n');
}

/**
 * Where the image line `expected` stands now: at `index` when it still does, else the equal line
 * nearest to `index` (lines above were added or removed meanwhile); -1 when it is gone.
 */
export function locateImageLine(lines: readonly string[], index: number, expected: string): number {
  if (!isImageLine(expected)) return -1;
  if (lines[index] === expected) return index;
  let best = -1;
  for (let i = 0; i < lines.length; i++) {
    if (lines[i] === expected && (best < 0 || Math.abs(i - index) < Math.abs(best - index))) best = i;
  }
  return best;
}

/** The text with the image line `expected` replaced by `replacement`, or null when it is gone. */
export function replaceImageLine(
  text: string,
  index: number,
  expected: string,
  replacement: string,
): string | null {
  const lines = text.split('\n');
  const at = locateImageLine(lines, index, expected);
  if (at < 0) return null;
  lines[at] = replacement;
  return lines.join('\n');
}

/** The text without the image line `expected`, or null when it is gone. */
export function deleteImageLine(text: string, index: number, expected: string): string | null {
  const lines = text.split('\n');
  const at = locateImageLine(lines, index, expected);
  if (at < 0) return null;
  lines.splice(at, 1);
  return lines.join('\n');
}
