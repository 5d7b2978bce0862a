// A value that components read by selector: a change re-renders only the components whose
// selected part changed, not the whole page.
import { useSyncExternalStore } from 'react';

export interface SmallStore<T> {
  get(): T;
  /** Merges `patch` into the value and tells subscribers; a patch that changes nothing is dropped. */
  update(patch: Partial<T>): void;
  subscribe(listener: () => void): () => void;
}

export function createSmallStore<T extends object>(initial: T): SmallStore<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => value,
    update(patch) {
      const keys = Object.keys(patch) as (keyof T)[];
      if (keys.every((key) => Object.is(value[key], patch[key]))) return;
      value = { ...value, ...patch };
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export function useStoreValue<T, S>(store: SmallStore<T>, select: (value: T) => S): S {
  return useSyncExternalStore(store.subscribe, () => select(store.get()));
}
