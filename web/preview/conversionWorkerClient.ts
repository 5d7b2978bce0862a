import type { Links } from 'marked';
import { PreviewTooLargeError } from './previewTooLargeError';
import type { WorkerReply, WorkerRequest } from './conversionProtocol';
import type { ConvertedPiece, RemotePieces } from './pieceConversion';

/** How long one request may take before the worker is ended and the note counts as too complex. */
export const WORKER_TIME_LIMIT_MS = 3_000;

/**
 * How long a worker with nothing to do is kept. Its heap (marked, the highlighter, the garbage of
 * its last conversion) is a good part of the page's memory while the user only reads; a new one
 * starts within the preview's debounce when typing resumes (see `warm`).
 */
export const WORKER_IDLE_END_MS = 3_000;

/**
 * What a worker started again after idling may take to load before its requests' time starts:
 * on a busy machine its start alone can outlast WORKER_TIME_LIMIT_MS, and a note must not count
 * as too complex for that.
 */
export const WORKER_RESTART_ALLOWANCE_MS = 15_000;

type Pending = { resolve: (value: unknown) => void; reject: (error: Error) => void; timer: number };
type RequestBody = WorkerRequest extends infer R ? (R extends WorkerRequest ? Omit<R, 'id'> : never) : never;

/**
 * The conversion worker seen from the page. It is started on first use and ended once it has had
 * nothing to do for a while; one that overruns its time is ended (with it every request it still
 * holds) and a new one is started for the next request, so a hostile note never holds anything
 * beyond its own preview.
 */
export class ConversionWorker implements RemotePieces {
  private worker: Worker | undefined;
  private answered = false;
  /** Set when a worker failed before it ever answered: the platform cannot run it. */
  unavailable = false;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();
  private idleTimer: number | undefined;
  private endedIdle = false;
  /** The running worker was started again after idling and has not answered yet. */
  private restarting = false;

  constructor(
    private readonly start: () => Worker,
    private readonly timeLimitMs = WORKER_TIME_LIMIT_MS,
    private readonly idleEndMs = WORKER_IDLE_END_MS,
  ) {}

  /**
   * Starts again a worker (with the highlighter when `highlight`) that was ended for idling:
   * called when typing begins, so its start overlaps the preview's debounce instead of delaying
   * the next preview. The first worker starts with the first conversion, after the first paint.
   */
  warm(highlight: boolean): void {
    if (this.worker || this.unavailable || !this.endedIdle) return;
    this.request({ kind: 'warm', highlight }).catch(() => undefined);
  }

  /**
   * Starts the first worker ahead of the first request: while the page still loads the code that
   * sends the requests, the worker loads alongside instead of after it.
   */
  startAhead(): void {
    if (this.worker || this.unavailable) return;
    this.request({ kind: 'warm', highlight: false }).catch(() => undefined);
  }

  definitions(texts: string[], highlight: boolean): Promise<Links[]> {
    return this.request({ kind: 'definitions', texts, highlight }) as Promise<Links[]>;
  }

  pieces(texts: string[], links: Links | undefined, highlight: boolean): Promise<ConvertedPiece[]> {
    return this.request({ kind: 'pieces', texts, links, highlight }) as Promise<ConvertedPiece[]>;
  }

  whole(text: string, highlight: boolean): Promise<string> {
    return this.request({ kind: 'whole', text, highlight }) as Promise<string>;
  }

  cancelPending(): void {
    // Its answers are no longer wanted, and later requests must not wait behind them.
    if (this.worker && this.pending.size > 0) this.end(this.worker, undefined, false);
  }

  private request(body: RequestBody): Promise<unknown> {
    window.clearTimeout(this.idleTimer);
    const worker = this.running();
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const limit = this.timeLimitMs + (this.restarting ? WORKER_RESTART_ALLOWANCE_MS : 0);
      const timer = window.setTimeout(() => this.end(worker), limit);
      this.pending.set(id, { resolve, reject, timer });
      worker.postMessage({ ...body, id } as WorkerRequest);
    });
  }

  private running(): Worker {
    if (this.worker) return this.worker;
    const worker = this.start();
    worker.onmessage = (event: MessageEvent<WorkerReply>) => {
      const reply = event.data;
      const pending = this.pending.get(reply.id);
      if (!pending) return;
      this.answered = true;
      if (this.restarting) this.startTimersNow(worker, reply.id);
      this.pending.delete(reply.id);
      window.clearTimeout(pending.timer);
      if ('error' in reply) pending.reject(new Error(reply.error));
      else pending.resolve(reply.result);
      if (this.pending.size === 0) {
        window.clearTimeout(this.idleTimer);
        this.idleTimer = window.setTimeout(() => {
          if (this.worker === worker && this.pending.size === 0) this.end(worker, undefined, true, true);
        }, this.idleEndMs);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (!this.answered) this.unavailable = true;
      this.end(worker, new Error(event.message || 'conversion worker failed'));
    };
    this.worker = worker;
    this.restarting = this.endedIdle;
    return worker;
  }

  /** The worker has loaded: the other requests it holds get their whole time from now. */
  private startTimersNow(worker: Worker, answeredId: number): void {
    this.restarting = false;
    for (const [id, pending] of this.pending) {
      if (id === answeredId) continue;
      window.clearTimeout(pending.timer);
      pending.timer = window.setTimeout(() => this.end(worker), this.timeLimitMs);
    }
  }

  /**
   * Ends `worker` and fails what it still holds (or drops it when `settle` is false); `idle` tells
   * that it had nothing to do, so the next one may be warmed and given time to load.
   */
  private end(
    worker: Worker,
    error: Error = new PreviewTooLargeError('conversion took too long'),
    settle = true,
    idle = false,
  ): void {
    this.endedIdle = idle;
    worker.terminate();
    if (this.worker === worker) this.worker = undefined;
    for (const [id, pending] of this.pending) {
      window.clearTimeout(pending.timer);
      if (settle) pending.reject(error);
      this.pending.delete(id);
    }
  }
}

let pageWorker: ConversionWorker | null | undefined;

/** The page's one worker, or undefined where the platform has none (conversion then runs here). */
export function pageConversionWorker(): ConversionWorker | undefined {
  pageWorker ??=
    typeof Worker === 'function'
      ? new ConversionWorker(
          () => new Worker(new URL('./conversionWorker.ts', import.meta.url), { type: 'module' }),
        )
      : null;
  return pageWorker ?? undefined;
}
