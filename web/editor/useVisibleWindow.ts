import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { INITIAL_WINDOW, scrolledWindow, type VisibleWindow } from './visibleWindow';
import { useLatest } from '../workspace/useLatest';

/**
 * The lines of the text the scroll container shows. Scroll events are folded into at most one
 * update per animation frame, drawn in that frame. `remeasure` changes every time the container
 * should be measured again (every change of the active tab's record); a new height takes the
 * current scroll top.
 */
export function useVisibleWindow(
  container: RefObject<HTMLDivElement>,
  remeasure: unknown,
): { visible: VisibleWindow; onScroll: () => void } {
  const [visible, setVisible] = useState<VisibleWindow>(INITIAL_WINDOW);
  const shown = useLatest(visible);
  const frame = useRef<number | null>(null);

  const onScroll = useCallback(() => {
    if (frame.current !== null) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = null;
      const el = container.current;
      // Rendered within this frame: an update left to React's scheduler lands after the paint, and
      // a jump of a page (Page Down, a drag of the scroll bar) would show the new place half drawn.
      if (el) flushSync(() => setVisible((w) => scrolledWindow(w, el.scrollTop, el.clientHeight)));
    });
  }, [container]);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );

  useLayoutEffect(() => {
    const el = container.current;
    // Measured on every edit: only a real change of height may cost another render.
    if (!el || el.clientHeight === 0 || el.clientHeight === shown.current.height) return;
    // The height exists only once the layout is committed; this is the measuring render's job.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setVisible({ top: el.scrollTop, height: el.clientHeight });
  }, [container, remeasure, shown]);

  return { visible, onScroll };
}
