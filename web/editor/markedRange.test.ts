import { describe, expect, it } from 'vitest';
import { COLUMN_WINDOW } from './columnWindow';
import { markedPieces, type DisplayRange } from './markedRange';
import { lineStarts } from './textSlice';

function piecesOf(
  text: string,
  range: DisplayRange,
  first = 0,
  end = Infinity,
  column: number | null = null,
) {
  const lines = text.split('\n');
  return markedPieces(range, lines, lineStarts(lines), first, end, column).map(
    ({ line, before, marked }) => `${line}:${before}|${marked}`,
  );
}

describe('the pieces of a marked range', () => {
  it.each<[string, string, DisplayRange, string[]]>([
    ['within one line', 'one\napple two', { start: 4, end: 9 }, ['1:|apple']],
    ['after text on its line', 'one\nan apple', { start: 7, end: 12 }, ['1:an |apple']],
    ['at the very end of the text', 'ab', { start: 1, end: 2 }, ['0:a|b']],
    // The line break a range takes draws nothing; the lines around it draw their parts.
    ['over a line break', 'ab\ncd\nef', { start: 1, end: 7 }, ['0:a|b', '1:|cd', '2:|e']],
    ['ending with a line break', 'ab\ncd', { start: 0, end: 3 }, ['0:|ab']],
    ['an empty range', 'ab', { start: 1, end: 1 }, []],
  ])('%s', (_name, text, range, expected) => {
    expect(piecesOf(text, range)).toEqual(expected);
  });

  it('draws only the lines that are drawn', () => {
    const text = ['a', 'b', 'c', 'd'].join('\n');
    expect(piecesOf(text, { start: 0, end: 7 }, 1, 3)).toEqual(['1:|b', '2:|c']);
  });

  it('cuts to the window of columns the text area holds', () => {
    const long = 'x'.repeat(1000) + 'NEEDLE' + 'y'.repeat(1000);
    // The window starts at column 900: the piece is drawn 100 columns into it.
    expect(piecesOf(long, { start: 1000, end: 1006 }, 0, 1, 900)).toEqual([`0:${'x'.repeat(100)}|NEEDLE`]);
    // A match beyond the window draws nothing; one reaching into it draws its part.
    expect(piecesOf(long, { start: 1000, end: 1006 }, 0, 1, 1003)).toEqual(['0:|DLE']);
    expect(piecesOf(long, { start: 1000, end: 1006 }, 0, 1, 1006 - COLUMN_WINDOW - 3)).toEqual([
      `0:${'x'.repeat(COLUMN_WINDOW - 3)}|NEE`,
    ]);
    expect(piecesOf(long, { start: 1000, end: 1006 }, 0, 1, 0)).toEqual([]);
  });
});
