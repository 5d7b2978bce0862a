import { useLayoutEffect, useRef, type RefObject } from 'react';

/**
 * A ref that holds the value of the last committed render, for callbacks registered once
 * (listeners, timers, long-lived operations). It is filled after the commit rather than during
 * the render, so a render React throws away never leaks its values into those callbacks.
 */
export function useLatest<T>(value: T): RefObject<T> & { readonly current: T } {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}
