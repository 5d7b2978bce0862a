import { useCallback, useState } from 'react';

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
