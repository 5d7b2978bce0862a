import { useMemo, useRef } from 'react';
import { nextOutline, type OutlineEntry, type OutlineState } from './documentOutline';

export interface OutlineSlice {
  documentOutline: OutlineEntry[];
}

/** The active text's outline, carried over from the previous lines on every change. */
export function useDocumentOutline(lines: readonly string[]): OutlineEntry[] {
  const state = useRef<OutlineState | null>(null);
  return useMemo(() => {
    state.current = nextOutline(state.current, lines);
    return state.current.entries;
  }, [lines]);
}
