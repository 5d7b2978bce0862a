import { afterEach, describe, expect, it, vi } from 'vitest';
import { noteTyping, runAfterPaint, SLICE_MS, TYPING_QUIET_MS } from './slicedWork';

// Time and frames are the test's: the clock moves only when a step works, a frame comes only when
// the test draws one, and the fallback timers for views without frames never fire (the waits of
// vi.waitFor use timers of their own).
let clock = 1_000;
let frames: FrameRequestCallback[] = [];

function drawFrame() {
  const due = frames;
  frames = [];
  for (const callback of due) callback(clock);
}

/** Steps that each take longer than a slice, so every slice is one step. */
function* longSteps(count: number, done: number[]): Generator<void, string, unknown> {
  for (let i = 0; i < count; i++) {
    clock += SLICE_MS + 1;
    done.push(i);
    yield;
  }
  return 'finished';
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('long work in slices', () => {
  it('runs slices back to back after the first frame, and one slice per frame while the user types', async () => {
    vi.spyOn(performance, 'now').mockImplementation(() => clock);
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
    vi.stubGlobal('setTimeout', () => 0);
    vi.stubGlobal('clearTimeout', () => undefined);

    const quiet: number[] = [];
    let result = '';
    runAfterPaint(longSteps(4, quiet), (value) => (result = value));
    expect(quiet).toEqual([]);
    drawFrame();
    await vi.waitFor(() => expect(result).toBe('finished'));
    expect(quiet).toEqual([0, 1, 2, 3]);

    noteTyping();
    const typing: number[] = [];
    result = '';
    runAfterPaint(longSteps(4, typing), (value) => (result = value));
    drawFrame();
    await vi.waitFor(() => expect(frames).toHaveLength(1));
    expect(typing).toEqual([0]);
    drawFrame();
    await vi.waitFor(() => expect(frames).toHaveLength(1));
    expect(typing).toEqual([0, 1]);
    // Once the keys have stopped for a while, the rest goes on back to back.
    clock += TYPING_QUIET_MS;
    drawFrame();
    await vi.waitFor(() => expect(result).toBe('finished'));
    expect(typing).toEqual([0, 1, 2, 3]);
  });
});
