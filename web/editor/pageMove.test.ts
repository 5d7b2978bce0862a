import { describe, expect, it } from 'vitest';
import { movePage, scrollAfterPage, type PageGoal } from './pageMove';
import { stateOf } from './testing/caretFixture';
import { lineStarts } from './textSlice';

/** The display text with "|" at a caret or "{" and "}" around a selection. */
function marked(display: string, start: number, end: number): string {
  if (start === end) return display.slice(0, start) + '|' + display.slice(start);
  return display.slice(0, start) + '{' + display.slice(start, end) + '}' + display.slice(end);
}

function page(fixture: string, pages: number, screen: number, extend = false, backward = false) {
  const state = stateOf(fixture);
  const displayLines = state.display.split('\n');
  const text = { displayLines, lineStarts: lineStarts(displayLines) };
  const direction = backward ? ('backward' as const) : ('none' as const);
  const result = movePage(text, { start: state.start, end: state.end, direction }, pages, screen, extend);
  return { ...result, shown: marked(state.display, result.selection.start, result.selection.end) };
}

describe('paging the caret', () => {
  it.each<[string, string, number, number, string]>([
    ['down a screen, same column', 'ab|c\nd\nef\nghi\njkl', 1, 3, 'abc\nd\nef\ngh|i\njkl'],
    ['up a screen, same column', 'abc\nd\nef\nghi\nj|kl', -1, 3, 'abc\nd|\nef\nghi\njkl'],
    ['to the end of a shorter line', 'abc|\nd\nxy', 1, 1, 'abc\nd|\nxy'],
    ['stops at the last line', 'a|b\ncd\nef', 1, 10, 'ab\ncd\ne|f'],
    ['stops at the first line', 'ab\ncd\ne|f', -1, 10, 'a|b\ncd\nef'],
    ['on the last line, to the end of the text', 'ab\nc|d', 1, 5, 'ab\ncd|'],
    ['on the first line, to the start of the text', 'a|b\ncd', -1, 5, '|ab\ncd'],
    ['a screen of less than one line still moves one', 'a|b\ncd', 1, 0, 'ab\nc|d'],
    ["a selection collapses at the caret's new place", 'a{b}c\ndef\nghi', 1, 1, 'abc\nde|f\nghi'],
    ['never between the halves of an emoji', 'a|bc\n😀x', 1, 1, 'abc\n|😀x'],
    [
      'an image line counts as one line of its fold text',
      'ab|\n![cat](a.png)\nxyz',
      2,
      1,
      'ab\n[图片: cat]\nxy|z',
    ],
  ])('%s', (_name, fixture, pages, screen, expected) => {
    expect(page(fixture, pages, screen).shown).toBe(expected);
  });

  it.each<[string, string, number, boolean, string, string]>([
    [
      'Shift+Page Down from a caret selects to the new caret',
      'a|b\ncd\nef',
      1,
      false,
      'a{b\nc}d\nef',
      'forward',
    ],
    ['Shift+Page Up from a caret selects upwards', 'ab\ncd\ne|f', -1, false, 'ab\nc{d\ne}f', 'backward'],
    ['a forward selection grows at its end', 'a{b}\ncd\nef', 1, false, 'a{b\ncd}\nef', 'forward'],
    ['a backward selection grows at its start', 'ab\ncd\n{e}f', -1, true, 'ab\n{cd\ne}f', 'backward'],
    ['paging back over the anchor turns the selection', 'abc\n{d}ef', -1, false, 'a{bc\n}def', 'backward'],
    ['paging back to the anchor leaves a caret', 'ab\ncd{\nef}', -1, false, 'ab\ncd|\nef', 'none'],
  ])('%s', (_name, fixture, pages, backward, expected, direction) => {
    const result = page(fixture, pages, 1, true, backward);
    expect(result.shown).toBe(expected);
    expect(result.selection.direction).toBe(direction);
  });

  it('keeps the column of a run of pages through a short line, until the caret moves otherwise', () => {
    const displayLines = ['abcdef', 'x', 'abcdef', 'abcdef'];
    const text = { displayLines, lineStarts: lineStarts(displayLines) };
    const at = (offset: number) => ({ start: offset, end: offset, direction: 'none' as const });
    const first = movePage(text, at(4), 1, 1, false);
    expect(first.selection.start).toBe(8); // "x|"
    const second = movePage(text, first.selection, 1, 1, false, first.goal);
    expect(second.selection.start).toBe(9 + 4);
    // A caret moved by something else since the last page starts from its own column.
    const moved: PageGoal = { caret: 7, column: 4 };
    expect(movePage(text, at(8), 1, 1, false, moved).selection.start).toBe(9 + 1);
  });
});

describe('the view after a page', () => {
  it.each<[string, number, number, number, number]>([
    ['moves by the lines the caret moved', 0, 10, 10, 240],
    ['moves up likewise', 480, -10, 12, 240],
    ['never above the top', 48, -10, 0, 0],
    ['brings a caret above the view into it', 480, 0, 2, 48],
    ['brings a caret below the view into it', 0, 0, 30, 31 * 24 - 240],
  ])('%s', (_name, scrollTop, moved, line, expected) => {
    expect(scrollAfterPage(scrollTop, 240, 24, moved, line)).toBe(expected);
  });
});
