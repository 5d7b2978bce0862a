import { useCallback, useEffect, useState } from 'react';

export interface FocusModeSlice {
  focusMode: boolean;
  toggleFocusMode: () => void;
}

export interface FocusModeState {
  slice: FocusModeSlice;
  exitFocusMode: () => void;
}

export function useFocusMode(): FocusModeState {
  const [focusMode, setFocusMode] = useState(false);
  const toggleFocusMode = useCallback(() => setFocusMode((on) => !on), []);
  const exitFocusMode = useCallback(() => setFocusMode(false), []);
  return { slice: { focusMode, toggleFocusMode }, exitFocusMode };
}

/** While focus mode is on, Escape anywhere in the page ends it, whatever else the key does. */
export function useFocusModeEscape(focusMode: boolean, exitFocusMode: () => void): void {
  useEffect(() => {
    if (!focusMode) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') exitFocusMode();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [focusMode, exitFocusMode]);
}
