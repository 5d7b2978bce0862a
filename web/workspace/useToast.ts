import { useCallback, useEffect, useRef, useState, type MutableRefObject } from 'react';

export const TOAST_DURATION_MS = 2000;

export interface ToastSlice {
  copyToast: boolean;
  toastMessage: string;
}

export interface ToastOptions {
  /** For work in progress: the message stays until the next one replaces it, so a long task
   * never looks finished before it has reported its outcome. */
  untilReplaced?: boolean;
}

export type ShowToast = (message: string, options?: ToastOptions) => void;

export interface ToastState {
  slice: ToastSlice;
  showToast: ShowToast;
  /** `showToast` for callbacks registered once; refreshed on every render. */
  showToastRef: MutableRefObject<ShowToast>;
}

/**
 * The page's one-line outcome report. There is exactly one hide timer: each message replaces the
 * previous one at once and restarts the full display time. The text stays after hiding so the
 * box does not flash empty while it fades.
 */
export function useToast(): ToastState {
  const [copyToast, setCopyToast] = useState(false);
  const [toastMessage, setToastMessage] = useState('');
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const showToast = useCallback<ShowToast>((message, options) => {
    setToastMessage(message);
    setCopyToast(true);
    if (toastTimer.current !== null) clearTimeout(toastTimer.current);
    toastTimer.current = null;
    if (options?.untilReplaced) return;
    toastTimer.current = setTimeout(() => {
      toastTimer.current = null;
      setCopyToast(false);
    }, TOAST_DURATION_MS);
  }, []);

  // `showToast` never changes, so the reference is filled once.
  const showToastRef = useRef(showToast);

  useEffect(
    () => () => {
      if (toastTimer.current !== null) clearTimeout(toastTimer.current);
      toastTimer.current = null;
    },
    [],
  );

  return { slice: { copyToast, toastMessage }, showToast, showToastRef };
}
