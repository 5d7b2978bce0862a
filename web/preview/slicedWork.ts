// Long work of the preview, spread over tasks so that the page stays responsive while it runs.

/**
 * Work per task; well under a frame, so keys and paints are handled between two slices. A slice
 * ends after the step that passes this, so a slice may run a step's length longer.
 */
export const SLICE_MS = 5;
/**
 * Yielded by stepped work to go on in a task of its own (the stepping resumes after a settled
 * promise), before a step that reads a whole long text or its HTML: such a step never lengthens a
 * slice that has already spent its time, which stalled the page just after the user stopped typing.
 */
export const FRESH_TASK: Promise<void> = Promise.resolve();
/** Starts the work even where no frame comes (a view that is not drawn gets no animation frames). */
export const NO_FRAME_FALLBACK_MS = 100;
/** For this long after the text last changed, the work takes one slice per frame. */
export const TYPING_QUIET_MS = 150;

let lastTyping = -Infinity;

/**
 * Tells the long work that the user is typing: while keys come, it runs one slice per frame and
 * leaves the rest of each frame to the editor, instead of slices back to back.
 */
export function noteTyping(): void {
  lastTyping = performance.now();
}

function typingNow(): boolean {
  return performance.now() - lastTyping < TYPING_QUIET_MS;
}

/**
 * Runs `steps` to its end in slices of about `sliceMs` (0: one step per task), starting after the next paint (an
 * animation frame, then a task of its own), and hands the result to `done`. A step that yields a
 * promise waits for it off the thread and is resumed with its value, or its failure is thrown into
 * it. The returned function stops it; `done` is then never called. An exception of a step ends
 * the work and is reported as an uncaught error; callers that must show something handle failures
 * inside `steps`.
 */
export function runAfterPaint<T>(
  steps: Generator<void | Promise<unknown>, T, unknown>,
  done: (value: T) => void,
  sliceMs = SLICE_MS,
): () => void {
  let stopped = false;
  let started = false;
  const channel = new MessageChannel();
  const next = () => channel.port2.postMessage(null);
  const close = () => {
    channel.port1.onmessage = null;
    channel.port1.close();
    channel.port2.close();
  };
  const start = () => {
    if (started || stopped) return;
    started = true;
    window.cancelAnimationFrame(frame);
    window.clearTimeout(fallback);
    next();
  };
  let resume: { value: unknown } | { error: unknown } = { value: undefined };
  channel.port1.onmessage = () => {
    if (stopped) return;
    const end = performance.now() + sliceMs;
    for (;;) {
      const given = resume;
      resume = { value: undefined };
      const step = 'error' in given ? steps.throw(given.error) : steps.next(given.value);
      if (step.done) {
        stopped = true;
        close();
        done(step.value);
        return;
      }
      if (step.value instanceof Promise) {
        step.value.then(
          (value: unknown) => {
            resume = { value };
            if (!stopped) next();
          },
          (error: unknown) => {
            resume = { error };
            if (!stopped) next();
          },
        );
        return;
      }
      if (performance.now() >= end) break;
    }
    if (typingNow()) nextFrame();
    else next();
  };
  // The next slice after the coming frame has been drawn; a view that gets no frames goes on
  // after a short wait instead.
  let paused = 0;
  let pausedFallback = 0;
  const resumeAfterFrame = () => {
    window.cancelAnimationFrame(paused);
    window.clearTimeout(pausedFallback);
    if (!stopped) next();
  };
  const nextFrame = () => {
    paused = window.requestAnimationFrame(resumeAfterFrame);
    pausedFallback = window.setTimeout(resumeAfterFrame, NO_FRAME_FALLBACK_MS);
  };
  const frame = window.requestAnimationFrame(start);
  const fallback = window.setTimeout(start, NO_FRAME_FALLBACK_MS);
  return () => {
    if (stopped) return;
    stopped = true;
    window.cancelAnimationFrame(frame);
    window.clearTimeout(fallback);
    window.cancelAnimationFrame(paused);
    window.clearTimeout(pausedFallback);
    close();
    steps.return(undefined as never);
  };
}

function* noSteps(): Generator<void, void, unknown> {}

/** Calls `callback` after the next paint, where `runAfterPaint` would start its work; the
 * returned function cancels the call. */
export function afterPaint(callback: () => void): () => void {
  return runAfterPaint(noSteps(), callback);
}
