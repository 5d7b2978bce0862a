// What the status bar counts. Both figures come from values the tabs already hold: the text's
// length and its lines (the text split at "\n"), so a keystroke in a long note costs nothing here.

export interface StatusCounts {
  /** UTF-16 code units of the text. */
  characters: number;
  lines: number;
}

export function statusCounts(text: string, lines: readonly string[]): StatusCounts {
  return { characters: text.length, lines: lines.length };
}
