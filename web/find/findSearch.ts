// Search over the text the editor shows. Offsets are UTF-16 code units of that text, the unit of
// the text area's selection, so a match can be selected there as it is.
//
// Case is ignored through the "i" flag of an escaped pattern rather than by lower-casing a copy:
// lower-casing changes the length of some texts ("İ" becomes two code units), and every offset
// found in such a copy would point past the real match.
//
// Patterns run without the "u" flag: with it, escapes such as "\-" or "\_", a lone "]" or "a{"
// are syntax errors, and users write those in ordinary expressions. Without it a pattern works on
// code units, so "." can take half of an emoji; such a match is widened to the whole character,
// and stepping past an empty match moves over a whole character, so a replacement never leaves
// half a character behind.

export interface FindMatch {
  start: number;
  /** Exclusive. */
  end: number;
}

export interface SearchOptions {
  query: string;
  caseSensitive: boolean;
  useRegex: boolean;
}

export type SearchResult = { matches: FindMatch[] } | { error: string };

export const MATCH_LIMIT = 5000;
export const EMPTY_MATCH_LIMIT = 100_000;
export const INVALID_PATTERN = '正则表达式无效';
export const PATTERN_TOO_COMPLEX = '正则表达式过于复杂';

const SYNTAX_CHARACTERS = /[\\^$.*+?()[\]{}|]/g;

/** The query as a pattern that matches its text literally. */
export function escapePattern(query: string): string {
  return query.replace(SYNTAX_CHARACTERS, '\\$&');
}

export function searchFlags(caseSensitive: boolean): string {
  return caseSensitive ? 'g' : 'gi';
}

/** The compiled expression, or the error text when the query does not compile. */
export function compilePattern(source: string, caseSensitive: boolean): RegExp | { error: string } {
  try {
    return new RegExp(source, searchFlags(caseSensitive));
  } catch {
    return { error: INVALID_PATTERN };
  }
}

const isHigh = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLow = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/** Whether offset `at` falls between the two halves of a surrogate pair. */
export function splitsPair(text: string, at: number): boolean {
  return at > 0 && at < text.length && isLow(text.charCodeAt(at)) && isHigh(text.charCodeAt(at - 1));
}

/** The offset one character on: two code units over a surrogate pair. */
function nextCharacter(text: string, at: number): number {
  return isHigh(text.charCodeAt(at)) && isLow(text.charCodeAt(at + 1)) ? at + 2 : at + 1;
}

/**
 * Runs a compiled global expression over the text from the start: empty matches are stepped over
 * (at most EMPTY_MATCH_LIMIT of them), at most MATCH_LIMIT matches are kept.
 */
export function collectMatches(text: string, pattern: RegExp): FindMatch[] {
  const matches: FindMatch[] = [];
  let empty = 0;
  pattern.lastIndex = 0;
  while (matches.length < MATCH_LIMIT) {
    const found = pattern.exec(text);
    if (!found) break;
    const start = found.index;
    const end = start + found[0].length;
    if (end === start) {
      empty += 1;
      if (empty > EMPTY_MATCH_LIMIT) break;
      pattern.lastIndex = nextCharacter(text, start);
      if (start >= text.length) break;
      continue;
    }
    // Working on code units, "." or a class can take one half of a pair; the match is widened to
    // the whole character, so selecting or replacing it never leaves half of one behind.
    const whole = {
      start: splitsPair(text, start) ? start - 1 : start,
      end: splitsPair(text, end) ? end + 1 : end,
    };
    matches.push(whole);
    pattern.lastIndex = whole.end;
  }
  return matches;
}

function plainCaseSensitive(text: string, query: string): FindMatch[] {
  const matches: FindMatch[] = [];
  let from = 0;
  while (matches.length < MATCH_LIMIT) {
    const start = text.indexOf(query, from);
    if (start < 0) break;
    const end = start + query.length;
    if (!splitsPair(text, start) && !splitsPair(text, end)) {
      matches.push({ start, end });
      from = end;
    } else {
      from = start + 1;
    }
  }
  return matches;
}

/**
 * The search itself, synchronous. Plain text never takes long; a user's expression can, so the
 * page runs expressions through the time-limited worker and this function only inside it.
 */
export function searchText(text: string, options: SearchOptions): SearchResult {
  const { query, caseSensitive, useRegex } = options;
  if (query === '') return { matches: [] };
  if (!useRegex && caseSensitive) return { matches: plainCaseSensitive(text, query) };
  const pattern = compilePattern(useRegex ? query : escapePattern(query), caseSensitive);
  if (!(pattern instanceof RegExp)) return pattern;
  return { matches: collectMatches(text, pattern) };
}
