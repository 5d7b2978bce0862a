// Image references inside document lines, and the short fold text the editor shows in place of
// each one (a reference can carry hundreds of kilobytes of picture data).
//
// Only the references themselves fold: text before, between or after them stays on its line as
// it is, visible and editable, so nothing of the document is ever hidden but the picture data.

export interface ImageRef {
  alt: string;
  url: string;
}

/** One folded reference of a line: where it stands in the real line and the text shown for it. */
export interface FoldSpan {
  realStart: number;
  realEnd: number;
  /** Where its fold text starts in the display line. */
  displayStart: number;
  fold: string;
}

// Unanchored: a reference may stand anywhere in a line.
const IMAGE_REF = /!\[([^\]]*)\]\(([^)]*)\)/;
// What the text area cannot hold as it is: image references, and a carriage return that does
// not end its line (an old Mac line end). The text area would take such a CR as a line break of
// its own, so the text area and the layers beside it would disagree by a line; it is shown as a
// visible mark instead and kept in the document as it is.
const FOLDED = /!\[([^\]]*)\]\(([^)]*)\)|\r(?!$)/g;
export const LONE_CR_MARK = '\u240d';
const WHOLE_LINE_REF = /^!\[[^\]]*\]\([^)]*\)\r?$/;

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

/** A line that is one image reference and nothing else: it is shown as a card. */
export function isPictureLine(line: string): boolean {
  return line.includes('![') && WHOLE_LINE_REF.test(line);
}

export function altLabel(ref: ImageRef): string {
  return ref.alt === '' ? '图片' : ref.alt;
}

export function foldTextOf(ref: ImageRef): string {
  return `[图片: ${altLabel(ref)}]`;
}

/** The fold text of a line's first reference, or null for a line without one. */
export function foldText(line: string): string | null {
  const ref = parseImage(line);
  return ref ? foldTextOf(ref) : null;
}

const NO_SPANS: readonly FoldSpan[] = [];

function hasLoneCr(line: string): boolean {
  const at = line.indexOf('\r');
  return at >= 0 && at < line.length - 1;
}

/** Every reference and lone carriage return of a line with its fold text, in line order. */
export function foldSpans(line: string): readonly FoldSpan[] {
  if (!line.includes('![') && !hasLoneCr(line)) return NO_SPANS;
  const spans: FoldSpan[] = [];
  let shift = 0;
  for (const match of line.matchAll(FOLDED)) {
    const fold = match[0] === '\r' ? LONE_CR_MARK : foldTextOf({ alt: match[1], url: match[2] });
    const realStart = match.index;
    spans.push({ realStart, realEnd: realStart + match[0].length, displayStart: realStart + shift, fold });
    shift += fold.length - match[0].length;
  }
  return spans;
}

/**
 * What the text area shows for one real line: every reference replaced by its fold text. A
 * trailing carriage return belongs to a CRLF line break; the text area drops it from its value
 * anyway, so it is dropped here too and the two texts stay comparable line by line.
 */
export function displayLine(line: string): string {
  const body = line.endsWith('\r') ? line.slice(0, -1) : line;
  const spans = foldSpans(body);
  if (spans.length === 0) return body;
  let out = '';
  let at = 0;
  for (const span of spans) {
    out += body.slice(at, span.realStart) + span.fold;
    at = span.realEnd;
  }
  return out + body.slice(at);
}

export function displayLines(realLines: readonly string[]): string[] {
  return realLines.map(displayLine);
}

/** A column of a display line in its real line: inside a fold text at the reference's start, at
 * a fold text's end at the reference's end. */
export function realColumn(line: string, displayCol: number): number {
  return realColumnIn(foldSpans(line), displayCol);
}

/** `realColumn` over a line's spans found beforehand, for callers that map many columns of it. */
export function realColumnIn(spans: readonly FoldSpan[], displayCol: number): number {
  let shift = 0;
  for (const span of spans) {
    const displayEnd = span.displayStart + span.fold.length;
    if (displayCol < displayEnd) {
      return displayCol <= span.displayStart ? displayCol - shift : span.realStart;
    }
    shift = displayEnd - span.realEnd;
  }
  return displayCol - shift;
}

/** A column of a real line in its display line: inside a reference at its fold text's start, at
 * a reference's end at its fold text's end. */
export function displayColumn(line: string, realCol: number): number {
  let shift = 0;
  for (const span of foldSpans(line)) {
    if (realCol < span.realEnd) {
      return realCol <= span.realStart ? realCol + shift : span.displayStart;
    }
    shift = span.displayStart + span.fold.length - span.realEnd;
  }
  return realCol + shift;
}
