// Regular-expression search with a time limit. A pattern such as "(a+)+$" can backtrack for
// minutes over one long line; run on the page it would freeze the window for as long. The search
// runs in a worker instead, and a worker that has not answered within the limit is ended and the
// search reported as too complex. The page never waits for it.

import { compilePattern, PATTERN_TOO_COMPLEX, type SearchResult } from './findSearch';
import { resultOfReply, type RegexSearchReply, type RegexSearchRequest } from './regexSearchProtocol';

/** The part of a Worker the searcher uses. */
export interface SearchWorker {
  onmessage: ((event: { data: RegexSearchReply }) => void) | null;
  postMessage(request: RegexSearchRequest): void;
  terminate(): void;
}

export const REGEX_TIME_LIMIT_MS = 1000;

export interface RegexSearcher {
  /**
   * Searches `text`. Resolves with the result, or with null when a later search replaced this one
   * before it finished (its answer would be stale).
   */
  search(text: string, query: string, caseSensitive: boolean): Promise<SearchResult | null>;
  dispose(): void;
}

interface Pending {
  id: number;
  resolve: (result: SearchResult | null) => void;
  timer: ReturnType<typeof setTimeout>;
}

export function createRegexSearcher(
  makeWorker: () => SearchWorker,
  timeLimitMs = REGEX_TIME_LIMIT_MS,
): RegexSearcher {
  let worker: SearchWorker | null = null;
  let sentText: string | null = null;
  let pending: Pending | null = null;
  let nextId = 1;

  const drop = () => {
    worker?.terminate();
    worker = null;
    sentText = null;
  };

  const settle = (result: SearchResult | null) => {
    if (!pending) return;
    clearTimeout(pending.timer);
    const { resolve } = pending;
    pending = null;
    resolve(result);
  };

  const start = (): SearchWorker => {
    const created = makeWorker();
    created.onmessage = ({ data }) => {
      if (pending && data.id === pending.id) settle(resultOfReply(data));
    };
    return created;
  };

  return {
    search(text, query, caseSensitive) {
      // A worker still busy with the previous search would answer this one only after it; the
      // previous answer is no longer wanted, so the busy worker is ended.
      if (pending) {
        drop();
        settle(null);
      }
      const compiled = compilePattern(query, caseSensitive);
      if (!(compiled instanceof RegExp)) return Promise.resolve(compiled);
      if (query === '') return Promise.resolve({ matches: [] });
      worker ??= start();
      const id = nextId++;
      const request: RegexSearchRequest = { id, query, caseSensitive };
      if (sentText !== text) {
        request.text = text;
        sentText = text;
      }
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          drop();
          settle({ error: PATTERN_TOO_COMPLEX });
        }, timeLimitMs);
        pending = { id, resolve, timer };
        worker!.postMessage(request);
      });
    },
    dispose() {
      drop();
      settle(null);
    },
  };
}

/** The page's searcher, over a real worker bundled beside the page script. */
export function createPageRegexSearcher(): RegexSearcher {
  return createRegexSearcher(
    () =>
      new Worker(new URL('./regexSearch.worker.ts', import.meta.url), {
        type: 'module',
      }) as unknown as SearchWorker,
  );
}
