// A small external store: a value, a way to replace it, and subscribers told of every change.
// Values that change on every keystroke (the tabs' text) live in stores instead of React state at
// the top of the page, so only the components that select the changed part re-render.
import { useMemo, useSyncExternalStore } from 'react';

export interface Store<T> {
  get(): T;
  /** Replaces the value with `change(current)`; returning the same value changes nothing. */
  update(change: (current: T) => T): void;
  /**
   * Replaces the value now, like `update`, but tells the subscribers at the next animation frame.
   * Changes that come faster than frames (the keys of a burst) then cost the views one render per
   * frame instead of one per change, while every reader of the store sees the newest value at once.
   * An `update` before that frame tells them at once, of both.
   */
  updateBeforeFrame(change: (current: T) => T): void;
  subscribe(listener: () => void): () => void;
}

/** A view that is not drawn gets no animation frames; its subscribers are told after this long. */
export const NO_FRAME_NOTIFY_MS = 100;

export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  let frame = 0;
  let fallback: ReturnType<typeof setTimeout> | undefined;
  const notify = () => {
    if (frame !== 0) {
      cancelAnimationFrame(frame);
      clearTimeout(fallback);
      frame = 0;
    }
    for (const listener of [...listeners]) listener();
  };
  /** Whether `change` gave a new value. */
  const replace = (change: (current: T) => T) => {
    const next = change(value);
    if (Object.is(next, value)) return false;
    value = next;
    return true;
  };
  return {
    get: () => value,
    update(change) {
      if (replace(change)) notify();
    },
    updateBeforeFrame(change) {
      if (!replace(change) || frame !== 0) return;
      frame = requestAnimationFrame(notify);
      fallback = setTimeout(notify, NO_FRAME_NOTIFY_MS);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** Two lists with the same items in the same order, each item compared by `equalItem`. */
export function sameList<T>(a: readonly T[], b: readonly T[], equalItem: (x: T, y: T) => boolean): boolean {
  return a.length === b.length && a.every((item, i) => equalItem(item, b[i]));
}

/** Two flat records with the same keys holding identical values. */
export function shallowEqual<T extends object>(a: T, b: T): boolean {
  const keys = Object.keys(a) as (keyof T)[];
  return keys.length === Object.keys(b).length && keys.every((key) => Object.is(a[key], b[key]));
}

/**
 * The piece of a store's value that `select` picks. The component re-renders only when that piece
 * changes by `equal` (identity unless given), so a selector may build a fresh object or list as
 * long as an `equal` that compares its contents comes with it.
 */
export function useStoreSelector<T, S>(
  store: Store<T>,
  select: (value: T) => S,
  equal: (a: S, b: S) => boolean = Object.is,
): S {
  // The last value seen and what was picked from it: the pick is recomputed only for a new value,
  // and an equal pick hands back the earlier object so React sees no change. Pass selectors that
  // keep their identity (module-level functions) so this memory lasts across renders.
  const getSnapshot = useMemo(() => {
    let last: { value: T; picked: S } | null = null;
    return () => {
      const value = store.get();
      if (last && Object.is(last.value, value)) return last.picked;
      const fresh = select(value);
      const picked = last && equal(last.picked, fresh) ? last.picked : fresh;
      last = { value, picked };
      return picked;
    };
  }, [store, select, equal]);
  return useSyncExternalStore(store.subscribe, getSnapshot);
}
