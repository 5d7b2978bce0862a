// Long work of the preview, spread over tasks so that the page stays responsive while it runs.

/** Work per task; well under a frame, so keys and paints are handled between two slices. */
export const SLICE_MS = 8;
/** Starts the work even where no frame comes (a view that is not drawn gets no animation frames). */
export const NO_FRAME_FALLBACK_MS = 100;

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
    next();
  };
  const frame = window.requestAnimationFrame(start);
  const fallback = window.setTimeout(start, NO_FRAME_FALLBACK_MS);
  return () => {
    if (stopped) return;
    stopped = true;
    window.cancelAnimationFrame(frame);
    window.clearTimeout(fallback);
    close();
    steps.return(undefined as never);
  };
}
