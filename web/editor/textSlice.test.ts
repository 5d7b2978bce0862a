import { describe, expect, it } from 'vitest';
import {
  chooseSlice,
  lineOfOffset,
  lineStarts,
  replaceLines,
  SLICE_MARGIN,
  SLICE_SLACK,
  type LineRange,
} from './textSlice';
import { buildDisplayModel, spliceDisplayModel } from './useDisplayModel';

const IMAGE = '![a](data:image/png;base64,AAAA)';

describe('choosing the slice the text area holds', () => {
  const lines = 10_000;
  const around = (first: number, end: number) => ({
    first: Math.max(0, first - SLICE_MARGIN),
    end: Math.min(lines, end + SLICE_MARGIN),
  });

  it.each<[string, LineRange | null, LineRange, LineRange | 'same']>([
    ['a first slice surrounds what must be held', null, { first: 500, end: 560 }, around(500, 560)],
    ['it stops at the start of the text', null, { first: 10, end: 60 }, around(10, 60)],
    ['it stops at the end of the text', null, { first: 9_950, end: 10_000 }, around(9_950, 10_000)],
    ['a slice with room on both sides stays', around(500, 560), { first: 520, end: 580 }, 'same'],
    [
      'a slice is moved once the need comes within the slack of an edge',
      around(500, 560),
      { first: 500 + SLICE_MARGIN - SLICE_SLACK + 1, end: 560 + SLICE_MARGIN - SLICE_SLACK + 1 },
      around(500 + SLICE_MARGIN - SLICE_SLACK + 1, 560 + SLICE_MARGIN - SLICE_SLACK + 1),
    ],
    ['an edge at the start of the text needs no slack', around(0, 50), { first: 0, end: 50 }, 'same'],
    [
      'a slice far larger than needed shrinks',
      { first: 0, end: lines },
      { first: 500, end: 560 },
      around(500, 560),
    ],
    [
      'a slice beyond a text that got shorter is chosen anew',
      { first: 0, end: 20_000 },
      { first: 0, end: 50 },
      around(0, 50),
    ],
  ])('%s', (_name, current, need, expected) => {
    const chosen = chooseSlice(current, need, lines);
    if (expected === 'same') expect(chosen).toBe(current);
    else expect(chosen).toEqual(expected);
  });
});

describe('offsets and lines', () => {
  const lines = ['ab', '', 'cde'];
  const starts = lineStarts(lines);

  it('finds the line of every offset, a line end belonging to its line', () => {
    expect(starts).toEqual([0, 3, 4]);
    expect([0, 2, 3, 4, 7].map((offset) => lineOfOffset(starts, offset))).toEqual([0, 0, 1, 2, 2]);
  });

  it.each<[string, LineRange, string, string]>([
    ['the middle line', { first: 1, end: 2 }, 'x\ny', 'ab\nx\ny\ncde'],
    ['the first two lines', { first: 0, end: 2 }, 'z', 'z\ncde'],
    ['the last line', { first: 2, end: 3 }, '', 'ab\n\n'],
    ['every line', { first: 0, end: 3 }, 'all', 'all'],
  ])('replaces %s', (_name, range, replacement, expected) => {
    expect(replaceLines(lines.join('\n'), lines, range, replacement)).toBe(expected);
  });

  it('splices a display model exactly as building it anew would', () => {
    const pool = [IMAGE, 'text', '', 'see ![b](b.png)', 'crlf\r'];
    let seed = 7;
    const next = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    for (let round = 0; round < 200; round++) {
      const old = Array.from(
        { length: 1 + Math.floor(next() * 12) },
        () => pool[Math.floor(next() * pool.length)],
      );
      const first = Math.floor(next() * old.length);
      const end = first + 1 + Math.floor(next() * (old.length - first));
      const replacement = Array.from(
        { length: 1 + Math.floor(next() * 4) },
        () => pool[Math.floor(next() * pool.length)],
      );
      const spliced = spliceDisplayModel(buildDisplayModel(old), { first, end }, replacement);
      const fresh = buildDisplayModel([...old.slice(0, first), ...replacement, ...old.slice(end)]);
      expect(spliced.displayLines).toEqual(fresh.displayLines);
      expect(spliced.images).toEqual(fresh.images);
      expect(spliced.lineStarts).toEqual(fresh.lineStarts);
    }
  });
});
