// Geometry of the editor's lines and the window of lines that is drawn.

import { widenWithin, type LineRange } from './textSlice';

/** Width of the line-number gutter; the text, the highlighted copy and the image cards start after it. */
export const GUTTER_WIDTH_PX = 48;

/** Lines drawn above and below the visible part, so fast scrolling does not show gaps. */
export const OVERSCAN_LINES = 12;
/** The window before the scroll container has been measured. */
export const INITIAL_WINDOW: VisibleWindow = { top: 0, height: 800 };

export interface VisibleWindow {
  top: number;
  height: number;
}

export function lineHeightFor(fontSize: number): number {
  return Math.max(fontSize + 8, 24);
}

/** Text area height in lines: two spare lines, never fewer than 20. */
export function textAreaLines(lineCount: number): number {
  return Math.max(lineCount + 2, 20);
}

/** The drawn lines, [first, end). */
export function drawnRange(
  window: VisibleWindow,
  lineHeight: number,
  lineCount: number,
  overscan = OVERSCAN_LINES,
): LineRange {
  const first = Math.max(0, Math.floor(window.top / lineHeight) - overscan);
  const end = Math.min(lineCount, Math.ceil((window.top + window.height) / lineHeight) + overscan);
  return { first, end };
}

/**
 * Lines the text area holds beyond those in view, on either side, before its slice's own margin:
 * the web view lays out all the text area holds on every key, so it holds little beyond the view.
 */
export const HELD_OVERSCAN_LINES = 2;

/**
 * Characters the overscan lines of the text area may hold together. The web view lays out all
 * the text area holds on every key, so lines thousands of characters long get fewer overscan
 * lines there; the highlighted layer draws its full overscan, which costs a key nothing.
 */
export const HELD_OVERSCAN_CHARACTERS = 6_000;

/** The lines the text area must hold: those in view and their overscan, within the budget. */
export function heldRange(
  window: VisibleWindow,
  lineHeight: number,
  lineCount: number,
  lengthOf: (index: number) => number,
): LineRange {
  const inView = drawnRange(window, lineHeight, lineCount, 0);
  return widenWithin(inView, lineCount, HELD_OVERSCAN_LINES, HELD_OVERSCAN_CHARACTERS, lengthOf);
}

/** The window after a scroll, or the same object when it moved less than a pixel. */
export function scrolledWindow(
  current: VisibleWindow,
  scrollTop: number,
  clientHeight: number,
): VisibleWindow {
  const height = clientHeight === 0 ? INITIAL_WINDOW.height : clientHeight;
  if (Math.abs(current.top - scrollTop) < 1 && height === current.height) return current;
  return { top: scrollTop, height };
}
