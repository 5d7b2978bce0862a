// Long work of the preview, spread over tasks so that the page stays responsive while it runs.

/** Work per task; well under a frame, so keys and paints are handled between two slices. */
export const SLICE_MS = 8;
/** Starts the work even where no frame comes (a view that is not drawn gets no animation frames). */
export const NO_FRAME_FALLBACK_MS = 100;

/**
 * Runs `steps` to its end in slices of about `sliceMs` (0: one step per task), starting after the next paint (an
 * animation frame, then a task of its own), and hands the result to `done`. The returned function
 * stops it; `done` is then never called. An exception of a step ends the work and is reported as
 * an uncaught error; callers that must show something handle failures inside `steps`.
 */
export function runAfterPaint<T>(
  steps: Generator<void, T, void>,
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
  channel.port1.onmessage = () => {
    if (stopped) return;
    const end = performance.now() + sliceMs;
    for (;;) {
      const step = steps.next();
      if (step.done) {
        stopped = true;
        close();
        done(step.value);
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
