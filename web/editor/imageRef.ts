// Image references inside document lines, and the short fold text the editor shows in place of
// a line that holds one (such lines can carry hundreds of kilobytes of picture data).

export interface ImageRef {
  alt: string;
  url: string;
}

// Unanchored: text before or after the reference does not matter, and only the first one counts.
const IMAGE_REF = /!\[([^\]]*)\]\(([^)]*)\)/;

export function parseImage(line: string | null | undefined): ImageRef | null {
  const text = line ?? '';
  // A cheap test first: most lines hold no image, and the pattern walks long lines.
  if (!text.includes('![')) return null;
  const match = IMAGE_REF.exec(text);
  return match ? { alt: match[1], url: match[2] } : null;
}

export function isImageLine(line: string | null | undefined): boolean {
  return parseImage(line) !== null;
}

export function altLabel(ref: ImageRef): string {
  return ref.alt === '' ? '图片' : ref.alt;
}

export function foldTextOf(ref: ImageRef): string {
  return `[图片: ${altLabel(ref)}]`;
}

/** The fold text of an image line, or null for any other line. */
export function foldText(line: string): string | null {
  const ref = parseImage(line);
  return ref ? foldTextOf(ref) : null;
}

/**
 * What the text area shows for one real line: the fold text for an image line, else the line
 * itself. A trailing carriage return belongs to a CRLF line break; the text area drops it from
 * its value anyway, so it is dropped here too and the two texts stay comparable line by line.
 */
export function displayLine(line: string): string {
  const fold = foldText(line);
  if (fold !== null) return fold;
  return line.endsWith('\r') ? line.slice(0, -1) : line;
}

export function displayLines(realLines: readonly string[]): string[] {
  return realLines.map(displayLine);
}
