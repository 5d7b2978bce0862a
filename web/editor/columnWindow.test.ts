import { describe, expect, it } from 'vitest';
import {
  applyWindowEdit,
  chooseColumn,
  columnForView,
  COLUMN_SLACK,
  COLUMN_WINDOW,
  holdLines,
  LONG_LINE,
  lineEdit,
  readHeld,
  toLocal,
  toWhole,
  windowEdit,
} from './columnWindow';

const long = (length: number) =>
  Array.from({ length }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');

describe('choosing the window of columns', () => {
  const far = 100_000;
  it.each<[string, number, number, number, 'same' | 'moved']>([
    ['a caret near the start keeps the first window', 0, 10, far, 'same'],
    ['a caret clear of both edges keeps the window', 3_000, 3_000 + COLUMN_SLACK, far, 'same'],
    ['a caret near the right edge moves it', 0, COLUMN_WINDOW - COLUMN_SLACK + 1, far, 'moved'],
    ['a caret near the left edge moves it', 3_000, 3_000 + COLUMN_SLACK - 1, far, 'moved'],
    ['a caret far away moves it there', 0, 50_000, far, 'moved'],
    ['the right edge past the line end needs no slack', 0, COLUMN_WINDOW - 1, COLUMN_WINDOW, 'same'],
    ['a caret at the very end of a huge line', 0, far, far, 'moved'],
  ])('%s', (_name, current, caret, length, expected) => {
    const chosen = chooseColumn(current, caret, length);
    if (expected === 'same') {
      expect(chosen).toBe(current);
      return;
    }
    // A new window has the caret clear of both edges and is kept for that caret.
    expect(caret - chosen).toBeGreaterThanOrEqual(COLUMN_SLACK);
    expect(chosen + COLUMN_WINDOW - caret).toBeGreaterThanOrEqual(COLUMN_SLACK);
    expect(chooseColumn(chosen, caret, length)).toBe(chosen);
  });
});

describe('following a view scrolled sideways', () => {
  const far = 100_000;
  const view = 140;
  it.each<[string, number, number, number, 'same' | 'moved']>([
    ['a view inside the window keeps it', 3_000, 3_200, far, 'same'],
    ["a view at the window's right edge moves it", 3_000, 3_000 + COLUMN_WINDOW - view, far, 'moved'],
    ["a view at the window's left edge moves it", 3_000, 3_000, far, 'moved'],
    ['a view at the start of the lines needs no margin', 0, 0, far, 'same'],
    ['a view at the end of the longest line needs no margin', 0, COLUMN_WINDOW - view, COLUMN_WINDOW, 'same'],
  ])('%s', (_name, current, first, longest, expected) => {
    const chosen = columnForView(current, first, first + view, longest);
    if (expected === 'same') {
      expect(chosen).toBe(current);
      return;
    }
    // The new window holds the view with room on both sides, and keeps it.
    expect(first - chosen).toBeGreaterThanOrEqual(COLUMN_SLACK / 2);
    expect(chosen + COLUMN_WINDOW - (first + view)).toBeGreaterThanOrEqual(COLUMN_SLACK / 2);
    expect(columnForView(chosen, first, first + view, longest)).toBe(chosen);
  });
});

describe('holding lines and mapping offsets', () => {
  const line = long(LONG_LINE + 500);
  const lines = ['# title', line, 'short'];
  const all = { first: 0, end: 3 };

  it('holds short lines whole and cuts every line to the window beside a long one', () => {
    expect(holdLines(['a', 'bc'], { first: 0, end: 2 }, 300).text).toBe('a\nbc');
    const held = holdLines(lines, all, 300);
    expect(held.text).toBe(['', line.slice(300, 300 + COLUMN_WINDOW), ''].join('\n'));
    expect(held.cut).toBe(true);
  });

  it('maps offsets both ways, moving left-out columns to the nearest held one', () => {
    const held = holdLines(lines, all, 300);
    const lineStart = '# title\n'.length;
    for (const column of [300, 301, 300 + COLUMN_WINDOW]) {
      const { local, exact } = toLocal(held, lineStart + column);
      expect(exact).toBe(true);
      expect(toWhole(held, local)).toBe(lineStart + column);
    }
    expect(toLocal(held, lineStart + 10)).toEqual({ local: 1, exact: false });
    expect(toLocal(held, lineStart + 2_000)).toEqual({ local: 1 + COLUMN_WINDOW, exact: false });
    // A short line before the window's columns is held empty, at its end.
    expect(toWhole(held, 0)).toBe('# title'.length);
  });

  it.each<[string, (text: string) => string, boolean]>([
    ['the same text', (text) => text, true],
    ['a character typed in the window', (text) => text.replace('\n', '\nQ'), true],
    ['a line joined to the next', (text) => text.replace('\n', ''), false],
    [
      'a window grown past twice its width',
      (text) => text.replace('\n', '\n' + 'x'.repeat(2 * COLUMN_WINDOW)),
      false,
    ],
  ])('reads the element after a change: %s', (_name, change, readable) => {
    const held = holdLines(lines, all, 300);
    const typed = change(held.text);
    // What the lines became, as the page takes them from the change.
    const edit = windowEdit(held, typed);
    const after = applyWindowEdit(lines, edit).split('\n');
    const read = readHeld(after, { first: 0, end: after.length }, 300, true, typed);
    expect(read !== null).toBe(readable);
    if (read) expect(read.text).toBe(typed);
  });

  it('does not take an element whose text the lines no longer have (changed from outside)', () => {
    const held = holdLines(lines, all, 300);
    const changed = ['# title', 'Z' + line.slice(1), 'short'];
    expect(readHeld(changed, all, 300, true, held.text)).not.toBeNull();
    const shifted = ['# title', 'Z' + line, 'short'];
    expect(readHeld(shifted, all, 300, true, held.text)).toBeNull();
  });
});

describe('changes typed in a window', () => {
  const line = long(5_000);
  const lines = ['# title', line, 'short'];
  const held = holdLines(lines, { first: 0, end: 3 }, 1_000);
  const lineStart = '# title\n'.length;
  const local = (column: number) => toLocal(held, lineStart + column).local;
  const typing = (at: number, removed: number, inserted: string) =>
    held.text.slice(0, at) + inserted + held.text.slice(at + removed);

  it.each<[string, string, number | undefined, string, number | undefined]>([
    [
      'a character',
      typing(local(1_200), 0, 'Q'),
      local(1_200) + 1,
      line.slice(0, 1_200) + 'Q' + line.slice(1_200),
      1_201,
    ],
    [
      'a backspace',
      typing(local(1_200) - 1, 1, ''),
      local(1_200) - 1,
      line.slice(0, 1_199) + line.slice(1_200),
      1_199,
    ],
    // "a" typed after an "a": the caret says which one is new.
    [
      'a repeated character',
      typing(local(1_001), 0, line[1_000]),
      local(1_001) + 1,
      line.slice(0, 1_001) + line[1_000] + line.slice(1_001),
      1_002,
    ],
    [
      'a selection replaced',
      typing(local(1_100), 100, 'xy'),
      undefined,
      line.slice(0, 1_100) + 'xy' + line.slice(1_200),
      undefined,
    ],
  ])('%s changes the whole line there', (_name, typed, caret, expected, caretColumn) => {
    const edit = windowEdit(held, typed, caret);
    expect(applyWindowEdit(lines, edit)).toBe(['# title', expected, 'short'].join('\n'));
    expect(edit.caret).toBe(caretColumn === undefined ? undefined : lineStart + caretColumn);
    expect(lineEdit(held, edit)).toEqual({ line: 1, from: edit.start - lineStart, to: edit.end - lineStart });
  });

  it('takes a typed line break as a change of more than one line', () => {
    const edit = windowEdit(held, typing(local(1_200), 0, '\n'), local(1_200) + 1);
    expect(lineEdit(held, edit)).toBeNull();
    expect(applyWindowEdit(lines, edit).split('\n')).toEqual([
      '# title',
      line.slice(0, 1_200),
      line.slice(1_200),
      'short',
    ]);
  });
});
