import { describe, expect, it } from 'vitest';
import { revealScroll } from './TabBar';

describe('revealScroll', () => {
  const bar = { left: 100, right: 500 };
  it.each([
    ['in view', { left: 200, right: 300 }, 0],
    ['touching the margin on the left', { left: 116, right: 216 }, 0],
    ['cut at the left edge', { left: 80, right: 180 }, -36],
    ['far to the left', { left: -900, right: -800 }, -1016],
    ['cut at the right edge', { left: 450, right: 550 }, 66],
    ['far to the right', { left: 2000, right: 2100 }, 1616],
    ['wider than the bar: its start shows', { left: 300, right: 900 }, 184],
  ])('an entry %s', (_, entry, scroll) => {
    expect(revealScroll(bar, entry)).toBe(scroll);
  });
});
