// What the status bar counts. Both figures come from values the tabs already hold: the text's
// length and its lines (the text split at "\n"), so a keystroke in a long note costs at most a
// look at the last character of each line.

export interface StatusCounts {
  /** UTF-16 code units of the text, a CRLF line break counted as one. */
  characters: number;
  lines: number;
}

/** Line breaks written as CRLF: every line but the last that ends in a carriage return. */
function crlfBreaks(lines: readonly string[]): number {
  let count = 0;
  for (let i = 0; i < lines.length - 1; i++) {
    const line = lines[i];
    if (line.charCodeAt(line.length - 1) === 13 /* \r */) count++;
  }
  return count;
}

export function statusCounts(text: string, lines: readonly string[]): StatusCounts {
  return { characters: text.length - crlfBreaks(lines), lines: lines.length };
}
