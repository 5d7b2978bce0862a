import type { Links } from 'marked';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BlockRenderer, PreviewTooLargeError, type SteppedBounds } from './blockRenderer';
import { ConversionWorker } from './conversionWorkerClient';
import type { WorkerRequest } from './conversionProtocol';
import { HtmlSanitizer, SANITIZER_ALLOWED_TAGS } from './HtmlSanitizer';
import { markdown } from './markdownConfig';
import { parseInBlocks } from './markdownBlocks';
import { convertPiece, pieceDefinitions, type RemotePieces } from './pieceConversion';
import { runAfterPaint } from './slicedWork';

const whole = (text: string) => HtmlSanitizer(markdown.parse(text) as string);

/**
 * The worker's side run in this thread, answering on a later task: jsdom has no workers. Counts
 * what it converted.
 */
function inThreadRemote(): RemotePieces & { converted: string[] } {
  const later = <T>(value: () => T) => new Promise<T>((resolve) => setTimeout(() => resolve(value()), 0));
  const converted: string[] = [];
  return {
    converted,
    definitions: (texts) => later(() => texts.map((text) => pieceDefinitions(markdown, text))),
    pieces: (texts, links?: Links) =>
      later(() => texts.map((text) => (converted.push(text), convertPiece(markdown, text, links)))),
    whole: (text) => later(() => parseInBlocks(markdown, text)),
    cancelPending: () => undefined,
  };
}

/** A converter whose own marked must not be used: every lexer it makes throws. */
function converterWithoutMarkdown() {
  const refusing = Object.create(markdown) as typeof markdown;
  refusing.Lexer = class extends markdown.Lexer {
    constructor() {
      super();
      throw new Error('converted on the page');
    }
  } as typeof markdown.Lexer;
  return new BlockRenderer(
    refusing,
    HtmlSanitizer,
    () => 0,
    undefined,
    undefined,
    new Set(SANITIZER_ALLOWED_TAGS),
  );
}

/** Runs the steps, resuming after each yielded promise as the page's scheduler does. */
async function drive<T>(steps: Generator<unknown, T, unknown>): Promise<T> {
  let resume: { value: unknown } | { error: unknown } = { value: undefined };
  for (;;) {
    const step: IteratorResult<unknown, T> =
      'error' in resume ? steps.throw(resume.error) : steps.next(resume.value);
    if (step.done) return step.value;
    resume = { value: undefined };
    if (step.value instanceof Promise)
      resume = await step.value.then(
        (value: unknown) => ({ value }),
        (error: unknown) => ({ error }),
      );
  }
}

const NOTE = [
  '# Title',
  'text with a [ref] and *em*',
  '```js\nconst a = 1;\n```',
  '[ref]: https://example.com "T"',
  '| a | b |\n|---|---|\n| 1 | 2 |',
  '<details>\nopen',
  ...Array.from({ length: 30 }, (_, i) => `paragraph ${i} ${'x'.repeat(40)}`),
].join('\n\n');

describe('conversion with its Markdown side elsewhere', () => {
  it('gives what the whole text gives, converting nothing on the page and only changed pieces', async () => {
    const converter = converterWithoutMarkdown();
    const remote = inThreadRemote();
    const bounds: SteppedBounds = { remote, maxSanitiseChars: 1_000_000 };
    expect((await drive(converter.convertInSteps(NOTE, bounds))).html).toBe(whole(NOTE));
    const first = remote.converted.length;
    const edited = NOTE.replace('paragraph 20', 'paragraph twenty');
    expect((await drive(converter.convertInSteps(edited, bounds))).html).toBe(whole(edited));
    expect(remote.converted.length - first).toBe(1);
  });

  it('shows the first blocks before the last pieces are converted, with one request under way at a time', async () => {
    const converter = converterWithoutMarkdown();
    const remote = inThreadRemote();
    let open = 0;
    let mostOpen = 0;
    const pieces = remote.pieces;
    remote.pieces = (texts, links, highlight) => {
      mostOpen = Math.max(mostOpen, ++open);
      return pieces(texts, links, highlight).finally(() => open--);
    };
    const note = Array.from({ length: 1000 }, (_, i) => `## Chapter ${i}\n\n${'text '.repeat(40)}${i}`).join(
      '\n\n',
    );
    const early: { blocks: string[]; converted: number }[] = [];
    const bounds: SteppedBounds = {
      remote,
      maxSanitiseChars: 1_000_000,
      progress: (blocks, lines) => {
        expect(lines).toHaveLength(blocks.length);
        early.push({ blocks: [...blocks], converted: remote.converted.length });
      },
    };
    const result = await drive(converter.convertInSteps(note, bounds));
    expect(result.html).toBe(whole(note));
    expect(result.lines.reduce((sum, count) => sum + count, 0)).toBe(note.split('\n').length - 1);
    expect(mostOpen).toBe(1);
    // The first block was reported while most of the note was still unconverted, and every report
    // is the start of the final result.
    expect(early[0].converted).toBeLessThan(remote.converted.length / 4);
    for (const { blocks } of early) expect(result.blocks.slice(0, blocks.length)).toEqual(blocks);
  });

  it('ends with PreviewTooLargeError when one block holds more HTML than the limit', async () => {
    const converter = converterWithoutMarkdown();
    const bounds: SteppedBounds = { remote: inThreadRemote(), maxSanitiseChars: 2_000 };
    const text = '<div>\n\n' + 'word '.repeat(1_000);
    await expect(drive(converter.convertInSteps(text, bounds))).rejects.toBeInstanceOf(PreviewTooLargeError);
    await expect(drive(converter.convertInSteps('# small', bounds))).resolves.toMatchObject({
      html: '<h1>small</h1>\n',
    });
  });
});

/** A worker that answers only what `answer` returns for a request; records its fate. */
class FakeWorker {
  static started: FakeWorker[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  constructor(
    private readonly answer: (request: WorkerRequest) => unknown | undefined,
    private readonly delayMs = 1,
  ) {
    FakeWorker.started.push(this);
  }
  postMessage(request: WorkerRequest) {
    const result = this.answer(request);
    if (result !== undefined)
      setTimeout(() => this.onmessage?.({ data: { id: request.id, result } } as MessageEvent), this.delayMs);
  }
  terminate() {
    this.terminated = true;
  }
}

describe('the conversion worker seen from the page', () => {
  afterEach(() => {
    vi.useRealTimers();
    FakeWorker.started = [];
  });

  it('ends a worker that overruns its time, fails its requests as too large, and starts anew', async () => {
    vi.useFakeTimers();
    // The first worker never answers; the next one does.
    const client = new ConversionWorker(
      () =>
        new FakeWorker((request) =>
          FakeWorker.started.length > 1 && request.kind === 'whole' ? 'html' : undefined,
        ) as unknown as Worker,
      3_000,
    );
    const stuck = client.whole('x', false);
    const failure = expect(stuck).rejects.toBeInstanceOf(PreviewTooLargeError);
    await vi.advanceTimersByTimeAsync(2_999);
    expect(FakeWorker.started[0].terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await failure;
    expect(FakeWorker.started[0].terminated).toBe(true);

    const next = client.whole('y', false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(next).resolves.toBe('html');
    expect(FakeWorker.started).toHaveLength(2);
  });

  it('ends a worker left idle, never one still converting, and warms a new one once after that', async () => {
    vi.useFakeTimers();
    // Answers after 2 s, so a request outlasts the idle time of the one before it.
    const client = new ConversionWorker(
      () => new FakeWorker(() => 'html', 2_000) as unknown as Worker,
      10_000,
      1_000,
    );
    // Before any conversion there is nothing to warm: the first worker waits for the first request.
    client.warm(false);
    expect(FakeWorker.started).toHaveLength(0);
    const first = client.whole('x', false);
    await vi.advanceTimersByTimeAsync(2_000);
    await expect(first).resolves.toBe('html');
    // A request that arrives during the idle time keeps the worker past it.
    await vi.advanceTimersByTimeAsync(900);
    const second = client.whole('y', false);
    await vi.advanceTimersByTimeAsync(1_500);
    expect(FakeWorker.started[0].terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(500);
    await expect(second).resolves.toBe('html');
    await vi.advanceTimersByTimeAsync(999);
    expect(FakeWorker.started[0].terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(FakeWorker.started[0].terminated).toBe(true);

    client.warm(true);
    client.warm(true);
    expect(FakeWorker.started).toHaveLength(2);
    const third = client.whole('z', true);
    await vi.advanceTimersByTimeAsync(2_000);
    await expect(third).resolves.toBe('html');
    expect(FakeWorker.started).toHaveLength(2);
  });

  it('starts the first worker ahead of the first request, which then goes to that worker', async () => {
    vi.useFakeTimers();
    const client = new ConversionWorker(
      () => new FakeWorker((request) => (request.kind === 'warm' ? null : 'html'), 500) as unknown as Worker,
    );
    client.startAhead();
    client.startAhead();
    expect(FakeWorker.started).toHaveLength(1);
    const first = client.whole('x', false);
    await vi.advanceTimersByTimeAsync(500);
    await expect(first).resolves.toBe('html');
    expect(FakeWorker.started).toHaveLength(1);
  });

  it('gives a worker started again after idling time to load before its requests count as too long', async () => {
    vi.useFakeTimers();
    // The first worker answers at once; the one started again takes 5 s to answer anything.
    const client = new ConversionWorker(
      () => new FakeWorker(() => 'html', FakeWorker.started.length === 0 ? 1 : 5_000) as unknown as Worker,
      3_000,
      1_000,
    );
    const first = client.whole('x', false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(first).resolves.toBe('html');
    await vi.advanceTimersByTimeAsync(1_000);
    expect(FakeWorker.started[0].terminated).toBe(true);

    client.warm(false);
    const next = client.whole('y', false);
    await vi.advanceTimersByTimeAsync(5_000);
    await expect(next).resolves.toBe('html');
    expect(FakeWorker.started[1].terminated).toBe(false);
  });

  it('gives up the requests of a stopped conversion so later ones do not wait behind them', async () => {
    vi.useFakeTimers();
    const client = new ConversionWorker(() => new FakeWorker(() => undefined) as unknown as Worker);
    let settled = false;
    client.whole('x', false).finally(() => (settled = true));
    client.cancelPending();
    expect(FakeWorker.started[0].terminated).toBe(true);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(settled).toBe(false);
  });
});

describe('sliced work that waits for answers from elsewhere', () => {
  it('resumes a step with the value of the promise it yielded, or throws its failure into it', async () => {
    const seen: unknown[] = [];
    function* steps(): Generator<void | Promise<unknown>, string, unknown> {
      seen.push(yield Promise.resolve('answer'));
      try {
        yield Promise.reject(new Error('no answer'));
      } catch (error) {
        seen.push((error as Error).message);
      }
      return 'done';
    }
    const result = await new Promise((resolve) => runAfterPaint(steps(), resolve));
    expect(result).toBe('done');
    expect(seen).toEqual(['answer', 'no answer']);
  });
});
