import { describe, expect, it } from 'vitest';
import {
  chooseSlice,
  lineOfOffset,
  lineStarts,
  replaceRange,
  textAround,
  MARGIN_CHARACTERS,
  SLICE_MARGIN,
  SLICE_SLACK,
  type LineRange,
} from './textSlice';
import { buildDisplayModel, imagesWithin, spliceDisplayModel } from './useDisplayModel';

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
    [
      'a slice with room on both sides stays',
      around(500, 560),
      { first: 500 + SLICE_SLACK, end: 560 + SLICE_SLACK },
      'same',
    ],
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

describe('the margins of a slice of long lines', () => {
  const count = 2_000;
  const need = { first: 1_000, end: 1_040 };
  // Every line `length` characters long, except those given.
  const lengths =
    (length: number, others: Record<number, number> = {}) =>
    (index: number) =>
      others[index] ?? length;

  it.each<[string, (index: number) => number, LineRange]>([
    [
      'short lines get the whole margin',
      lengths(80),
      { first: 1_000 - SLICE_MARGIN, end: 1_040 + SLICE_MARGIN },
    ],
    // 1,500 characters and a break: three lines fit the budget, taken above and below in turn.
    ['table rows get a few lines', lengths(1_500), { first: 998, end: 1_041 }],
    ['lines longer than the budget get none', lengths(MARGIN_CHARACTERS), need],
    [
      'one huge line stops that side only',
      lengths(10, { 997: 10_000_000 }),
      { first: 998, end: 1_040 + SLICE_MARGIN },
    ],
    // The line below would fit alone, but not after the first line above took its share.
    [
      'the budget counts both sides together',
      lengths(10, { 1_040: MARGIN_CHARACTERS - 11 }),
      { first: 1_000 - SLICE_MARGIN, end: 1_040 },
    ],
  ])('%s', (_name, lengthOf, expected) => {
    expect(chooseSlice(null, need, count, lengthOf)).toEqual(expected);
  });

  it('keeps a slice whose margins are narrower than the slack, so a render sets no new one', () => {
    const lengthOf = lengths(MARGIN_CHARACTERS);
    const first = chooseSlice(null, need, count, lengthOf);
    expect(chooseSlice(first, need, count, lengthOf)).toBe(first);
    expect(chooseSlice(first, { first: 1_001, end: 1_041 }, count, lengthOf)).toEqual({
      first: 1_001,
      end: 1_041,
    });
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
    const { head, tail } = textAround(lines.join('\n'), lines, range, null);
    expect(head + replacement + tail).toBe(expected);
  });

  it.each<[string, LineRange, string[], string[]]>([
    ['as many lines', { first: 1, end: 2 }, ['X'], ['ab', 'X', 'cde']],
    ['more lines', { first: 0, end: 1 }, ['X', 'Y'], ['X', 'Y', '', 'cde']],
    ['fewer lines', { first: 0, end: 3 }, ['Z'], ['Z']],
  ])(
    'replaces a range of a list by %s, leaving the list itself alone',
    (_name, range, replacement, expected) => {
      expect(replaceRange(lines, range, replacement)).toEqual(expected);
      expect(lines).toEqual(['ab', '', 'cde']);
    },
  );

  it('takes a replacement of any length', () => {
    const pasted = Array.from({ length: 300_000 }, (_, i) => `${i}`);
    expect(replaceRange(lines, { first: 1, end: 2 }, pasted)).toHaveLength(300_002);
  });

  it('reuses the pieces around a range only for the very lines they were taken from', () => {
    const range = { first: 1, end: 2 };
    const kept = textAround(lines.join('\n'), lines, range, null);
    expect(textAround(lines.join('\n'), lines, range, kept)).toBe(kept);
    // The same shape of text, but another text (an undo, a tab switch): cut anew.
    const other = ['xy', '', 'z'];
    const fresh = textAround(other.join('\n'), other, range, kept);
    expect([fresh.head, fresh.tail]).toEqual(['xy\n', '\nz']);
    expect(textAround(lines.join('\n'), lines, { first: 1, end: 3 }, kept).tail).toBe('');
  });

  it('splices a display model and its line starts exactly as building it anew would', () => {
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
        { length: Math.floor(next() * 5) },
        () => pool[Math.floor(next() * pool.length)],
      );
      const before = buildDisplayModel(old);
      // Starts already built are carried over by the splice; otherwise they are counted anew.
      if (round % 2 === 0) void before.lineStarts;
      const spliced = spliceDisplayModel(before, { first, end }, replacement);
      const fresh = buildDisplayModel([...old.slice(0, first), ...replacement, ...old.slice(end)]);
      expect(spliced.displayLines).toEqual(fresh.displayLines);
      expect(spliced.images).toEqual(fresh.images);
      expect(spliced.lineStarts).toEqual(fresh.lineStarts);
    }
  });

  // Pictures on lines 2, 3, 7 and 50 of the note.
  it.each([
    ['the lines before the first', { first: 0, end: 2 }, []],
    ['a range that starts and ends on pictures', { first: 3, end: 8 }, [3, 7]],
    ['a range that ends just before one', { first: 2, end: 50 }, [2, 3, 7]],
    ['the last alone', { first: 8, end: 100 }, [50]],
    ['lines past the end of the note', { first: 60, end: 90 }, []],
  ])('takes the cards of the drawn lines only: %s', (_name, range, indices) => {
    const lines = Array.from({ length: 60 }, (_, i) => ([2, 3, 7, 50].includes(i) ? IMAGE : `line ${i}`));
    const images = buildDisplayModel(lines).images;
    expect(imagesWithin(images, range).map((image) => image.index)).toEqual(indices);
  });
});
