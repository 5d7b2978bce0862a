import { useCallback, useEffect, useRef } from 'react';
import { writeSetting } from './pageStorage';
import { EDITOR_WIDTH_RANGE, SIDEBAR_WIDTH_RANGE, STORAGE_KEYS } from './settingsSchema';

/** The class of the editor/preview split; the split drag measures against it. */
export const SPLIT_CONTAINER_CLASS = 'editor-preview-container';

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** Sidebar width for a pointer at `clientX`: the sidebar starts at the window's left edge. */
export function sidebarWidthAt(clientX: number): number {
  return clamp(clientX, SIDEBAR_WIDTH_RANGE.min, SIDEBAR_WIDTH_RANGE.max);
}

/** Editor share of the split in percent, unrounded, or null when the container has no width. */
export function editorWidthAt(clientX: number, container: { left: number; width: number }): number | null {
  if (!(container.width > 0)) return null;
  const percent = ((clientX - container.left) / container.width) * 100;
  return clamp(percent, EDITOR_WIDTH_RANGE.min, EDITOR_WIDTH_RANGE.max);
}

interface Preventable {
  preventDefault(): void;
}

/**
 * Runs one drag: `onMove` for every pointer move over the window until the next release anywhere.
 * The running flag is checked on each move, so a move queued behind the release does nothing.
 * Returns the teardown, which also serves an unmount in the middle of a drag.
 */
function runDrag(onMove: (event: MouseEvent) => void, onStop: () => void): () => void {
  let running = true;
  const move = (event: MouseEvent) => {
    if (running) onMove(event);
  };
  const stop = () => {
    running = false;
    window.removeEventListener('mousemove', move);
    window.removeEventListener('mouseup', stop);
    onStop();
  };
  window.addEventListener('mousemove', move);
  window.addEventListener('mouseup', stop);
  return stop;
}

export interface ResizeDrags {
  startResizeSidebar: (event: Preventable) => void;
  startResizeEditor: (event: Preventable) => void;
}

/** The sidebar-edge and split-handle drags; each move sets the width and stores it at once. */
export function useResizeDrags(
  setSidebarWidth: (width: number) => void,
  setEditorWidth: (width: number) => void,
): ResizeDrags {
  const running = useRef(new Set<() => void>());

  const start = useCallback((event: Preventable, onMove: (event: MouseEvent) => void) => {
    event.preventDefault();
    const stop: () => void = runDrag(onMove, () => running.current.delete(stop));
    running.current.add(stop);
  }, []);

  const startResizeSidebar = useCallback(
    (event: Preventable) =>
      start(event, (move) => {
        const width = sidebarWidthAt(move.clientX);
        setSidebarWidth(width);
        writeSetting(STORAGE_KEYS.sidebarWidth, String(width));
      }),
    [start, setSidebarWidth],
  );

  const startResizeEditor = useCallback(
    (event: Preventable) =>
      start(event, (move) => {
        const container = document.querySelector(`.${SPLIT_CONTAINER_CLASS}`);
        if (!container) return;
        const width = editorWidthAt(move.clientX, container.getBoundingClientRect());
        if (width === null) return;
        setEditorWidth(width);
        writeSetting(STORAGE_KEYS.editorWidth, String(width));
      }),
    [start, setEditorWidth],
  );

  useEffect(() => {
    const drags = running.current;
    return () => {
      for (const stop of [...drags]) stop();
    };
  }, []);

  return { startResizeSidebar, startResizeEditor };
}
