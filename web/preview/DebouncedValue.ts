import { useEffect, useRef, useState } from 'react';

/**
 * A copy of `value` that follows it after `delay` ms of quiet. With `maxWait` above 0, a change
 * arriving more than `maxWait` ms after the last output passes at once, so steady typing still
 * shows progress. A new `resetKey` (another tab) passes the value in the same render, without delay.
 */
export function useDebouncedValue<T>(value: T, delay: number, resetKey: unknown, maxWait: number): T {
  const [output, setOutput] = useState(value);
  const [outputKey, setOutputKey] = useState(resetKey);
  const lastOutputAt = useRef<number | null>(null);
  if (lastOutputAt.current === null) lastOutputAt.current = Date.now();
  const effectKey = useRef(resetKey);

  let shown = output;
  if (!Object.is(outputKey, resetKey)) {
    // Adjusting state while rendering: React re-renders at once, before anything is committed.
    setOutputKey(resetKey);
    setOutput(value);
    shown = value;
  }

  useEffect(() => {
    if (!Object.is(effectKey.current, resetKey)) {
      effectKey.current = resetKey;
      lastOutputAt.current = Date.now();
      // The value passed with the new key in the render; one that changed again before this
      // effect ran passes too, or it would wait for the next change.
      setOutput(value);
      return undefined;
    }
    if (maxWait > 0 && Date.now() - lastOutputAt.current! > maxWait) {
      lastOutputAt.current = Date.now();
      setOutput(value);
      return undefined;
    }
    const timer = setTimeout(() => {
      lastOutputAt.current = Date.now();
      setOutput(value);
    }, delay);
    return () => clearTimeout(timer);
  }, [value, delay, resetKey, maxWait]);

  return shown;
}
