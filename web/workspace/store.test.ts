import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore, NO_FRAME_NOTIFY_MS } from './store';

describe('a change told at the next frame', () => {
  beforeEach(() => {
    vi.useFakeTimers({
      toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'],
    });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function watched() {
    const store = createStore(0);
    const seen: number[] = [];
    store.subscribe(() => seen.push(store.get()));
    return { store, seen };
  }

  it('is read at once and told once a frame, however many come before it', () => {
    const { store, seen } = watched();
    store.updateBeforeFrame((n) => n + 1);
    store.updateBeforeFrame((n) => n + 1);
    expect(store.get()).toBe(2);
    expect(seen).toEqual([]);
    vi.advanceTimersToNextFrame();
    expect(seen).toEqual([2]);
    // Nothing is left to tell: the fallback timer went with the frame.
    vi.advanceTimersByTime(NO_FRAME_NOTIFY_MS);
    expect(seen).toEqual([2]);
  });

  it('is told together with an ordinary change that comes before the frame, and not again', () => {
    const { store, seen } = watched();
    store.updateBeforeFrame((n) => n + 1);
    store.update((n) => n + 10);
    expect(seen).toEqual([11]);
    vi.advanceTimersToNextFrame();
    vi.advanceTimersByTime(NO_FRAME_NOTIFY_MS);
    expect(seen).toEqual([11]);
  });

  it('is told without a frame, where none comes, and a change to the same value is none', () => {
    const { store, seen } = watched();
    store.updateBeforeFrame((n) => n);
    vi.advanceTimersToNextFrame();
    expect(seen).toEqual([]);
    // A view that is not drawn gets no frames.
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 1);
    store.updateBeforeFrame(() => 5);
    vi.advanceTimersByTime(NO_FRAME_NOTIFY_MS);
    expect(seen).toEqual([5]);
  });
});
