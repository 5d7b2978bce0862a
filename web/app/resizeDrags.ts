import { useCallback, useEffect, useMemo, useRef } from 'react';
import type { ResizeDrags } from '../workspace/workspaceContexts';
import { EDITOR_WIDTH_RANGE, SIDEBAR_WIDTH_RANGE } from '../workspace/settingsSchema';
import { storeSetting } from '../workspace/settingsTable';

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
 * Runs one drag: `onMove` for every pointer move over the window until the next release anywhere,
 * then `onRelease`. The running flag is checked on each move, so a move queued behind the release
 * does nothing. Returns the teardown, which also serves an unmount in the middle of a drag (the
 * width shown so far is then kept, but not stored).
 */
function runDrag(onMove: (event: MouseEvent) => void, onRelease: () => void, onStop: () => void): () => void {
  let running = true;
  const move = (event: MouseEvent) => {
    if (running) onMove(event);
  };
  const detach = () => {
    running = false;
    window.removeEventListener('mousemove', move);
    window.removeEventListener('mouseup', release);
    onStop();
  };
  const release = () => {
    detach();
    onRelease();
  };
  window.addEventListener('mousemove', move);
  window.addEventListener('mouseup', release);
  return detach;
}

/** Where a drag's widths go: shown on every move, stored once when the pointer is released. */
export interface DragTargets {
  setSidebarWidth: (width: number) => void;
  setEditorWidth: (width: number) => void;
}

/**
 * The sidebar-edge and split-handle drags. Each move shows the new width; the release stores the
 * last one, so a drag costs one storage write however long it runs.
 */
export function useResizeDrags({ setSidebarWidth, setEditorWidth }: DragTargets): ResizeDrags {
  const running = useRef(new Set<() => void>());

  const start = useCallback(
    (
      event: Preventable,
      widthAt: (move: MouseEvent) => number | null,
      show: (width: number) => void,
      name: 'sidebarWidth' | 'editorWidth',
    ) => {
      event.preventDefault();
      let last: number | null = null;
      const stop: () => void = runDrag(
        (move) => {
          const width = widthAt(move);
          if (width === null) return;
          last = width;
          show(width);
        },
        () => {
          if (last !== null) storeSetting(name, last);
        },
        () => running.current.delete(stop),
      );
      running.current.add(stop);
    },
    [],
  );

  const startResizeSidebar = useCallback(
    (event: Preventable) =>
      start(event, (move) => sidebarWidthAt(move.clientX), setSidebarWidth, 'sidebarWidth'),
    [start, setSidebarWidth],
  );

  const startResizeEditor = useCallback(
    (event: Preventable) =>
      start(
        event,
        (move) => {
          const container = document.querySelector(`.${SPLIT_CONTAINER_CLASS}`);
          return container ? editorWidthAt(move.clientX, container.getBoundingClientRect()) : null;
        },
        setEditorWidth,
        'editorWidth',
      ),
    [start, setEditorWidth],
  );

  useEffect(() => {
    const drags = running.current;
    return () => {
      for (const stop of [...drags]) stop();
    };
  }, []);

  return useMemo(() => ({ startResizeSidebar, startResizeEditor }), [startResizeSidebar, startResizeEditor]);
}
