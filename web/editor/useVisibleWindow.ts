import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { INITIAL_WINDOW, scrolledWindow, type VisibleWindow } from './visibleWindow';
import { useLatest } from '../workspace/useLatest';

/**
 * The lines of the text the scroll container shows. Scroll events are folded into at most one
 * update per animation frame, drawn in that frame. `remeasure` changes every time the container
 * should be measured again (every change of the active tab's record); a view grown taller than
 * the window takes the current scroll top.
 *
 * Before the container is laid out, the window is as tall as the page's viewport, which the
 * container never exceeds: the first render already draws every line the view can show, and its
 * measurement needs no second render. The window may stay taller than the view until the next
 * scroll; that draws only lines below the view.
 */
export function useVisibleWindow(
  container: RefObject<HTMLDivElement>,
  remeasure: unknown,
): { visible: VisibleWindow; onScroll: () => void } {
  const [visible, setVisible] = useState<VisibleWindow>(() => ({
    top: 0,
    height: Math.max(INITIAL_WINDOW.height, window.innerHeight),
  }));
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
    // Measured on every edit: only a view with lines the window leaves out may cost another render.
    if (!el || el.clientHeight <= shown.current.height) return;
    // The height exists only once the layout is committed; this is the measuring render's job.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setVisible({ top: el.scrollTop, height: el.clientHeight });
  }, [container, remeasure, shown]);

  return { visible, onScroll };
}
