// What the page and the search worker say to each other. The worker keeps the last text it was
// sent, so typing into the search field sends only the new query, not the whole document again.

import { collectMatches, compilePattern, type FindMatch, type SearchResult } from './findSearch';

export interface RegexSearchRequest {
  id: number;
  /** The text to search; absent when it is the one sent last. */
  text?: string;
  query: string;
  caseSensitive: boolean;
}

export type RegexSearchReply = { id: number; bounds: Int32Array } | { id: number; error: string };

export interface WorkerMemory {
  text: string;
}

/** The worker's side: runs the expression over the held text. */
export function answerRegexSearch(memory: WorkerMemory, request: RegexSearchRequest): RegexSearchReply {
  if (request.text !== undefined) memory.text = request.text;
  const pattern = compilePattern(request.query, request.caseSensitive);
  if (!(pattern instanceof RegExp)) return { id: request.id, error: pattern.error };
  const matches = collectMatches(memory.text, pattern);
  const bounds = new Int32Array(matches.length * 2);
  matches.forEach((match, i) => {
    bounds[2 * i] = match.start;
    bounds[2 * i + 1] = match.end;
  });
  return { id: request.id, bounds };
}

export function resultOfReply(reply: RegexSearchReply): SearchResult {
  if ('error' in reply) return { error: reply.error };
  const matches: FindMatch[] = new Array(reply.bounds.length / 2);
  for (let i = 0; i < matches.length; i++) {
    matches[i] = { start: reply.bounds[2 * i], end: reply.bounds[2 * i + 1] };
  }
  return { matches };
}
