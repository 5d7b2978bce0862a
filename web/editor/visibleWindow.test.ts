import { describe, expect, it } from 'vitest';
import {
  drawnRange,
  GUTTER_GAP_PX,
  GUTTER_WIDTH_PX,
  gutterWidthFor,
  HELD_OVERSCAN_CHARACTERS,
  HELD_OVERSCAN_LINES,
  heldRange,
  lineHeightFor,
  scrolledWindow,
  textAreaLines,
} from './visibleWindow';

describe('editor geometry', () => {
  it.each([
    [10, 24],
    [14, 24],
    [16, 24],
    [18, 26],
    [20, 28],
    [28, 36],
  ])('font size %i gives %i px lines', (size, height) => {
    expect(lineHeightFor(size)).toBe(height);
  });

  it('gives the text area two spare lines and never fewer than 20', () => {
    expect(textAreaLines(3)).toBe(20);
    expect(textAreaLines(18)).toBe(20);
    expect(textAreaLines(100)).toBe(102);
  });

  it.each([
    ['a 600 px container at the top', { top: 0, height: 600 }, 24, 1000, { first: 0, end: 37 }],
    ['scrolled by 1,000 px', { top: 1000, height: 600 }, 24, 1000, { first: 29, end: 79 }],
    ['near the end of a short text', { top: 1000, height: 600 }, 24, 60, { first: 29, end: 60 }],
    ['a text shorter than the window', { top: 0, height: 800 }, 24, 3, { first: 0, end: 3 }],
    ['a fractional scroll position', { top: 23.5, height: 600 }, 24, 1000, { first: 0, end: 38 }],
  ])('%s', (_name, window, lineHeight, lines, range) => {
    expect(drawnRange(window, lineHeight, lines)).toEqual(range);
  });

  // A 600 px window scrolled to line 100 of 24 px lines shows lines [100, 125).
  it.each<[string, (index: number) => number, { first: number; end: number }]>([
    [
      'short lines keep the whole overscan',
      () => 80,
      { first: 100 - HELD_OVERSCAN_LINES, end: 125 + HELD_OVERSCAN_LINES },
    ],
    // Rows of 1,500 characters and a break: three fit the budget, taken above and below in turn.
    ['table rows keep a few lines', () => 1_500, { first: 98, end: 126 }],
    ['lines longer than the budget keep none', () => HELD_OVERSCAN_CHARACTERS, { first: 100, end: 125 }],
  ])('the text area holds the lines in view: %s', (_name, lengthOf, range) => {
    expect(heldRange({ top: 2_400, height: 600 }, 24, 1_000, lengthOf)).toEqual(range);
  });

  it('holds the lines in view and its own overscan when the lines are short, at either end of the text', () => {
    for (const [top, lines] of [
      [0, 1_000],
      [1_000, 60],
      [0, 3],
    ]) {
      const window = { top, height: 600 };
      expect(heldRange(window, 24, lines, () => 10)).toEqual(
        drawnRange(window, 24, lines, HELD_OVERSCAN_LINES),
      );
    }
  });

  it('moves the window only for a pixel or more, or a new height', () => {
    const current = { top: 100, height: 600 };
    expect(scrolledWindow(current, 100.6, 600)).toBe(current);
    expect(scrolledWindow(current, 101, 600)).toEqual({ top: 101, height: 600 });
    expect(scrolledWindow(current, 100, 500)).toEqual({ top: 100, height: 500 });
    expect(scrolledWindow(current, 100, 0)).toEqual({ top: 100, height: 800 });
  });

  // Digits of 8 px are about those of a 14 px monospace font; 12 px those of 20 px.
  it.each([
    ['four digits at 14 px fit the narrowest gutter', 9_999, 8, GUTTER_WIDTH_PX],
    ['an empty text is numbered too', 0, 8, GUTTER_WIDTH_PX],
    ['five digits at 14 px widen it', 10_000, 8, 4 + 40 + GUTTER_GAP_PX],
    ['five digits at 20 px', 10_000, 12, 4 + 60 + GUTTER_GAP_PX],
    ['six digits at 20 px', 100_000, 12, 4 + 72 + GUTTER_GAP_PX],
  ])('gutter width: %s', (_name, lines, digit, width) => {
    expect(gutterWidthFor(lines, digit)).toBe(width);
  });
});
