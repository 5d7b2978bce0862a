import { describe, expect, it } from 'vitest';
import { COLUMN_WINDOW, holdLines, LONG_LINE } from './columnWindow';
import { carryCut, heldAtRender, placeSelection, wholeSelection, type HeldSlice } from './heldSelection';
import {
  changeEnd,
  followSlice,
  placeForSelection,
  type FollowState,
  type TextSelection,
} from './sliceSelection';
import { lineStarts, SLICE_MARGIN, type LineRange } from './textSlice';

const textOf = (lines: string[]) => ({ displayLines: lines, lineStarts: lineStarts(lines) });
const caret = (at: number): TextSelection => ({ start: at, end: at, direction: 'none' });

describe('where the slice follows', () => {
  const lines = Array.from({ length: 1000 }, (_, i) => `line ${i}`);
  const text = textOf(lines);
  const onLine = (line: number) => caret(text.lineStarts[line]);
  const base: FollowState = {
    text,
    lines,
    view: { first: 500, end: 540 },
    slice: { first: 490, end: 550 },
    column: 0,
    selection: null,
    pinned: false,
    aside: false,
    sideScrolled: false,
  };

  it.each<[string, Partial<FollowState>, LineRange | 'same']>([
    ['a slice around the view stays', {}, 'same'],
    ['a caret in view changes nothing', { selection: onLine(520) }, 'same'],
    [
      'a caret just below the view is brought in with it',
      { selection: onLine(560) },
      { first: 500 - SLICE_MARGIN, end: 561 + SLICE_MARGIN },
    ],
    [
      'a caret far from the view is left out',
      { selection: onLine(900), slice: { first: 0, end: 60 } },
      { first: 500 - SLICE_MARGIN, end: 540 + SLICE_MARGIN },
    ],
    [
      'a pinned caret inside the slice is held while the view is elsewhere',
      { selection: onLine(5), slice: { first: 0, end: 30 }, pinned: true },
      'same',
    ],
    [
      'a pinned caret kept aside is not',
      { selection: onLine(5), slice: { first: 0, end: 30 }, pinned: true, aside: true },
      { first: 500 - SLICE_MARGIN, end: 540 + SLICE_MARGIN },
    ],
  ])('%s', (_name, change, expected) => {
    const state = { ...base, ...change };
    const next = followSlice(state);
    if (expected === 'same') expect(next.slice).toBe(state.slice);
    else expect(next.slice).toEqual(expected);
  });

  it('moves the window of columns with the caret along a long line, unless the view was scrolled sideways', () => {
    const long = ['short', 'x'.repeat(LONG_LINE * 5)];
    const state: FollowState = {
      ...base,
      text: textOf(long),
      lines: long,
      view: { first: 0, end: 2 },
      slice: { first: 0, end: 2 },
      selection: caret(6 + 5000),
    };
    const moved = followSlice(state).column;
    expect(moved).toBeGreaterThan(5000 - COLUMN_WINDOW);
    expect(moved).toBeLessThan(5000);
    expect(followSlice({ ...state, sideScrolled: true }).column).toBe(0);
  });
});

describe('where a selection the page sets is held', () => {
  const lines = Array.from({ length: 1000 }, (_, i) => `line ${i}`);
  const text = textOf(lines);
  const at = (line: number, column = 0) => text.lineStarts[line] + column;
  const total = text.lineStarts[999] + lines[999].length;
  let viewRead = false;
  const place = {
    text,
    lines,
    view: () => {
      viewRead = true;
      return { first: 500, end: 540 };
    },
    slice: { first: 490, end: 550 },
    column: 0,
  };

  it.each<[string, [number, number], boolean, LineRange | 'as-is', [number, number]]>([
    [
      'inside the slice: written as it is, the view not read',
      [at(520), at(521, 3)],
      true,
      'as-is',
      [at(520), at(521, 3)],
    ],
    [
      'inside the slice before the element holds it',
      [at(520), at(520)],
      false,
      { first: 490, end: 550 },
      [at(520), at(520)],
    ],
    [
      'near the view: the slice holds both',
      [at(560), at(560)],
      true,
      { first: 490, end: 571 },
      [at(560), at(560)],
    ],
    [
      'far from the view: the slice holds the selection only',
      [at(900), at(900)],
      true,
      { first: 890, end: 911 },
      [at(900), at(900)],
    ],
    [
      'offsets past the end are cut to the text',
      [total + 5, total + 9],
      true,
      { first: 989, end: 1000 },
      [total, total],
    ],
    [
      'an end before the start is moved to it',
      [at(520, 2), at(520)],
      true,
      'as-is',
      [at(520, 2), at(520, 2)],
    ],
  ])('%s', (_name, [start, end], holds, expected, selected) => {
    viewRead = false;
    const placed = placeForSelection(place, { start, end, direction: 'none' }, holds);
    expect([placed.selection.start, placed.selection.end]).toEqual(selected);
    if (expected === 'as-is') {
      expect('asIs' in placed).toBe(true);
      expect(viewRead).toBe(false);
    } else expect('slice' in placed && placed.slice).toEqual(expected);
  });
});

describe('the selection between the text area and the whole text', () => {
  // Line 1 is long: the slice of lines 1 and 2 is held as a window of columns from 600.
  const lines = ['top', 'y'.repeat(5000), 'tail'];
  const text = textOf(lines);
  const range = { first: 1, end: 3 };
  const held = holdLines(lines, range, 600);
  const slice: HeldSlice = { ...range, startOffset: text.lineStarts[1], text: held };
  const inLong = (column: number) => text.lineStarts[1] + column;

  it.each<[string, TextSelection, { aside: boolean; cut: boolean; hidden: boolean }]>([
    ['a caret inside the window', caret(inLong(700)), { aside: false, cut: false, hidden: false }],
    ['a caret the window leaves out', caret(inLong(10)), { aside: false, cut: true, hidden: true }],
    [
      'a selection reaching out of the window',
      { start: inLong(10), end: inLong(700), direction: 'forward' },
      { aside: false, cut: true, hidden: false },
    ],
    ['a caret on a line the slice does not hold', caret(1), { aside: true, cut: false, hidden: true }],
  ])('%s', (_name, selection, expected) => {
    const placed = placeSelection(text, range, slice.startOffset, held, selection);
    expect({ aside: placed.aside, cut: placed.cut !== null, hidden: placed.hidden }).toEqual(expected);
    if (placed.aside) return;
    const local = { start: placed.local[0], end: placed.local[1], direction: selection.direction };
    // Read back while the text area still shows it, the selection is the one placed.
    expect(wholeSelection(slice, placed.cut, local)).toEqual(selection);
  });

  it('keeps the left-out end of a cut selection when Shift and an arrow move the other end', () => {
    const selection: TextSelection = { start: inLong(10), end: inLong(700), direction: 'forward' };
    const placed = placeSelection(text, range, slice.startOffset, held, selection);
    const [from, to] = placed.local;
    const carried = carryCut(placed.cut!, slice, { start: from, end: to + 1, direction: 'forward' });
    expect(carried?.whole).toEqual({ start: inLong(10), end: inLong(701), direction: 'forward' });
    // Clicked elsewhere: neither end stays, nothing is carried.
    expect(carryCut(placed.cut!, slice, { start: from + 5, end: from + 5, direction: 'none' })).toBeNull();
  });
});

describe('where a change from outside puts the caret', () => {
  it.each<[string, string, string, number | null]>([
    ['the same text', 'abc', 'abc', null],
    ['an insertion', 'abc', 'abXc', 3],
    ['a deletion', 'abc', 'c', 0],
    ['a repeated letter typed', 'aa', 'aaa', 3],
  ])('%s', (_name, before, after, expected) => {
    expect(changeEnd(before, after)).toBe(expected);
  });
});

describe('the element against the slice at a render', () => {
  const lines = ['top', 'y'.repeat(5000), 'tail'];
  const range = { first: 1, end: 3 };
  const held = holdLines(lines, range, 600);
  const slice: HeldSlice = { ...range, startOffset: 4, text: held };

  it.each<
    [string, string, HeldSlice | null, number, { differs: boolean; rewrite: boolean; reread: boolean }]
  >([
    [
      'the element holds the window',
      held.text,
      slice,
      600,
      { differs: false, rewrite: false, reread: false },
    ],
    [
      'a text that is no window of the lines is rewritten',
      'Q' + held.text,
      slice,
      600,
      { differs: true, rewrite: true, reread: false },
    ],
    [
      'a window moved along a repeating text holds the same, yet is written',
      held.text,
      slice,
      750,
      { differs: false, rewrite: true, reread: false },
    ],
    ['nothing held yet', held.text, null, 600, { differs: false, rewrite: true, reread: false }],
  ])('%s', (_name, value, before, column, expected) => {
    const at = heldAtRender(lines, range, column, before, value);
    expect({ differs: at.differs, rewrite: at.rewrite, reread: at.reread !== null }).toEqual(expected);
  });

  it('keeps a window that holds one more letter of its line after a typed change', () => {
    // The line grew by a letter inside the window: the element holds it and one column more.
    const grown = ['top', 'y'.repeat(700) + 'Q' + 'y'.repeat(4300), 'tail'];
    const value = held.text.slice(0, 100) + 'Q' + held.text.slice(100);
    const at = heldAtRender(grown, range, 600, slice, value);
    expect(at).toMatchObject({ differs: false, rewrite: false });
    expect(at.reread?.text).toBe(value);
  });
});
