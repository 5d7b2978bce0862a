import { useCallback, useEffect, useRef, useState } from 'react';
import { useLatest } from '../workspace/useLatest';

/** How long a copy button says "已复制" after the last successful copy. */
export const COPIED_FLAG_MS = 1_500;

/** A copy operation; it reports false when it failed (and has shown its own message). */
export type CopyOperation = () => unknown;

/**
 * The "copied" flag of one kind of copy. A click awaits the operation; unless it reports false
 * the flag goes up and falls again COPIED_FLAG_MS after the last success.
 */
export function useCopyFlag(operation: CopyOperation | undefined): [boolean, () => Promise<void>] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const operationRef = useLatest(operation);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const copy = useCallback(async () => {
    const run = operationRef.current;
    if (!run) return;
    const result = await run();
    if (result === false) return;
    setCopied(true);
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      setCopied(false);
    }, COPIED_FLAG_MS);
  }, [operationRef]);

  return [copied, copy];
}
