// jsdom has no Worker, so these tests stand an in-process object in for it: it answers with the
// worker's own request handler, or never (as a worker stuck in a backtracking pattern does).
import { afterEach, describe, expect, it, vi } from 'vitest';
import { INVALID_PATTERN, PATTERN_TOO_COMPLEX } from './findSearch';
import { answerRegexSearch, type RegexSearchRequest } from './regexSearchProtocol';
import { createRegexSearcher, type SearchWorker } from './regexSearcher';

interface StandIn extends SearchWorker {
  requests: RegexSearchRequest[];
  terminated: boolean;
}

function standInWorker(answers: boolean): StandIn {
  const memory = { text: '' };
  const worker: StandIn = {
    onmessage: null,
    requests: [],
    terminated: false,
    postMessage(request) {
      worker.requests.push(request);
      if (!answers) return;
      const reply = answerRegexSearch(memory, request);
      setTimeout(() => worker.onmessage?.({ data: reply }), 0);
    },
    terminate() {
      worker.terminated = true;
    },
  };
  return worker;
}

afterEach(() => vi.useRealTimers());

describe('regular-expression search away from the page', () => {
  it('finds matches and sends a text only when it changed', async () => {
    const workers: StandIn[] = [];
    const searcher = createRegexSearcher(() => {
      workers.push(standInWorker(true));
      return workers[workers.length - 1];
    });
    expect(await searcher.search('ab AB', 'a.', false)).toEqual({
      matches: [
        { start: 0, end: 2 },
        { start: 3, end: 5 },
      ],
    });
    expect(await searcher.search('ab AB', 'A.', true)).toEqual({ matches: [{ start: 3, end: 5 }] });
    expect(await searcher.search('xb', 'b', true)).toEqual({ matches: [{ start: 1, end: 2 }] });
    expect(workers).toHaveLength(1);
    expect(workers[0].requests.map((request) => request.text)).toEqual(['ab AB', undefined, 'xb']);
  });

  it('reports an invalid expression at once, without a worker', async () => {
    const makeWorker = vi.fn(() => standInWorker(true));
    const searcher = createRegexSearcher(makeWorker);
    expect(await searcher.search('abc', '(', false)).toEqual({ error: INVALID_PATTERN });
    expect(makeWorker).not.toHaveBeenCalled();
  });

  it('ends a worker that does not answer in time, and searches with a fresh one afterwards', async () => {
    vi.useFakeTimers();
    const workers = [standInWorker(false), standInWorker(true)];
    const queue = [...workers];
    const searcher = createRegexSearcher(() => queue.shift()!, 1000);
    const stuck = searcher.search('a'.repeat(50) + '!', '(a+)+$', false);
    await vi.advanceTimersByTimeAsync(999);
    expect(workers[0].terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await stuck).toEqual({ error: PATTERN_TOO_COMPLEX });
    expect(workers[0].terminated).toBe(true);
    // The new worker has never seen the text: it is sent again.
    const next = searcher.search('aaa', 'a', true);
    await vi.advanceTimersByTimeAsync(1);
    expect((await next) && workers[1].requests[0].text).toBe('aaa');
  });

  it('a newer search replaces one still running: the old one resolves empty-handed', async () => {
    vi.useFakeTimers();
    const workers = [standInWorker(false), standInWorker(true)];
    const queue = [...workers];
    const searcher = createRegexSearcher(() => queue.shift()!, 1000);
    const first = searcher.search('text', '(x+x+)+y', false);
    const second = searcher.search('text', 't', false);
    expect(await first).toBeNull();
    expect(workers[0].terminated).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(await second).toEqual({
      matches: [
        { start: 0, end: 1 },
        { start: 3, end: 4 },
      ],
    });
  });
});
