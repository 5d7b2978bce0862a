// The outline of the active document: one entry per heading line, kept up to date from the lines
// the tabs already hold. An edit changes a few lines in the middle of a long note, so the next
// outline is built from the previous one: lines before and after the changed run are recognised
// by identity (an edit hands over the untouched line strings themselves) and only the changed run
// is read again.

export interface OutlineEntry {
  /** Running number in the list, from 1. */
  id: number;
  /** 1 to 6, the number of leading number signs. */
  level: number;
  text: string;
  /** 0-based index of the heading's line. */
  lineIndex: number;
}

// "." excludes "\r" and the other line terminators, so a carriage return inside a line ends any
// heading there. Fences are deliberately not tracked: a heading-like line inside a code block is
// listed like any other.
const HEADING_LINE = /^(#{1,6})\s+(.+)$/;

/** The level and text of a heading line, or null for any other line. */
export function headingOfLine(line: string): { level: number; text: string } | null {
  // Cheap first test: almost every line of a long note is rejected here without the expression.
  if (line.charCodeAt(0) !== 35 /* # */) return null;
  // The text keeps the line ends it was opened with: a note written with CRLF line ends has a
  // carriage return at the end of every line but its last, which is part of its line break.
  const body = line.endsWith('\r') ? line.slice(0, -1) : line;
  const match = HEADING_LINE.exec(body);
  return match ? { level: match[1].length, text: match[2].trim() } : null;
}

function headingsIn(lines: readonly string[], from: number, to: number, into: OutlineEntry[]): void {
  for (let index = from; index < to; index += 1) {
    const heading = headingOfLine(lines[index]);
    if (heading) into.push({ id: 0, level: heading.level, text: heading.text, lineIndex: index });
  }
}

function numbered(entries: OutlineEntry[]): OutlineEntry[] {
  for (let index = 0; index < entries.length; index += 1) {
    if (entries[index].id !== index + 1) entries[index] = { ...entries[index], id: index + 1 };
  }
  return entries;
}

/** The outline of a whole text given as its lines (the text split at "\n"). */
export function computeOutline(lines: readonly string[]): OutlineEntry[] {
  // An empty text splits into one empty line, which holds no heading either.
  const entries: OutlineEntry[] = [];
  headingsIn(lines, 0, lines.length, entries);
  return numbered(entries);
}

/** An outline together with the lines it was computed from. */
export interface OutlineState {
  lines: readonly string[];
  entries: OutlineEntry[];
}

/** Index of the first entry whose line is at or after `lineIndex`. */
function firstEntryFrom(entries: readonly OutlineEntry[], lineIndex: number): number {
  let low = 0;
  let high = entries.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (entries[middle].lineIndex < lineIndex) low = middle + 1;
    else high = middle;
  }
  return low;
}

function sameEntry(a: OutlineEntry, b: OutlineEntry): boolean {
  return a.level === b.level && a.text === b.text && a.lineIndex === b.lineIndex;
}

/**
 * The outline of `lines`, built from the previous state. The entries list is the previous one
 * (the same array) when no entry changed, so a view of it need not be drawn again.
 */
export function nextOutline(previous: OutlineState | null, lines: readonly string[]): OutlineState {
  if (!previous) return { lines, entries: computeOutline(lines) };
  const before = previous.lines;
  if (before === lines) return previous;

  const shorter = Math.min(before.length, lines.length);
  let head = 0;
  while (head < shorter && before[head] === lines[head]) head += 1;
  let tail = 0;
  while (tail < shorter - head && before[before.length - 1 - tail] === lines[lines.length - 1 - tail])
    tail += 1;

  const oldEnd = before.length - tail;
  const newEnd = lines.length - tail;
  const shift = newEnd - oldEnd;
  const old = previous.entries;
  const keptHead = firstEntryFrom(old, head);
  const tailStart = firstEntryFrom(old, oldEnd);

  const changed: OutlineEntry[] = [];
  headingsIn(lines, head, newEnd, changed);

  if (shift === 0 && changed.length === tailStart - keptHead) {
    let same = true;
    for (let index = 0; same && index < changed.length; index += 1) {
      same = sameEntry(changed[index], old[keptHead + index]);
    }
    if (same) return { lines, entries: old };
  }

  const entries = old.slice(0, keptHead);
  for (const entry of changed) entries.push(entry);
  for (let index = tailStart; index < old.length; index += 1) {
    const entry = old[index];
    entries.push(shift === 0 ? entry : { ...entry, lineIndex: entry.lineIndex + shift });
  }
  return { lines, entries: numbered(entries) };
}
