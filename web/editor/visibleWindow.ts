// Geometry of the editor's lines and the window of lines that is drawn.

import { widenWithin, type LineRange } from './textSlice';

/** Narrowest line-number gutter; the text, the highlighted copy and the image cards start after it. */
export const GUTTER_WIDTH_PX = 48;
/** Free room between a line number and the text. */
export const GUTTER_GAP_PX = 12;
/** Room kept left of the longest number, so it never touches the column's edge. */
const GUTTER_LEAD_PX = 4;

/**
 * The gutter's width for a text of `lineCount` lines whose digits are `digitWidth` pixels wide:
 * the narrowest gutter while the longest number fits, wider once it would reach into the text
 * (five-digit numbers at a large font).
 */
export function gutterWidthFor(lineCount: number, digitWidth: number): number {
  const digits = String(Math.max(1, lineCount)).length;
  return Math.max(GUTTER_WIDTH_PX, Math.ceil(GUTTER_LEAD_PX + digits * digitWidth + GUTTER_GAP_PX));
}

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
