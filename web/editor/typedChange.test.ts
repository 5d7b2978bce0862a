import { describe, expect, it } from 'vitest';
import { holdLines, toLocal, LONG_LINE } from './columnWindow';
import type { HeldSlice } from './heldSelection';
import { fixtureOf, stateOf } from './testing/caretFixture';
import { caretOfFold, replaceCut, selectionAtRender, typedChange, type TextState } from './typedChange';
import { buildDisplayModel } from './useDisplayModel';

const IMAGE = '![a](data:image/png;base64,AAAA)';

function textState(real: string): TextState {
  const lines = real.split('\n');
  return { lines, content: real, model: buildDisplayModel(lines) };
}

/**
 * Types `keys` at the fixture's caret (over its selection) into a text area holding all its lines,
 * windowed from `column` when a line is long; "\b" is a Backspace. Gives the real text after the
 * change with "|" at the caret, or null when the element's text did not change.
 */
function type(fixture: string, keys: string, column = 0): string | null {
  const { real, start, end } = stateOf(fixture);
  const state = textState(real);
  const range = { first: 0, end: state.lines.length };
  const text = holdLines(state.model.displayLines, range, column);
  const held: HeldSlice = { ...range, startOffset: 0, text };
  let from = toLocal(text, start).local;
  const to = toLocal(text, end).local;
  let typed = text.text.slice(0, from) + text.text.slice(to);
  for (const key of keys) {
    if (key === '\b') {
      if (from === to && from > 0) {
        typed = typed.slice(0, from - 1) + typed.slice(from);
        from--;
      }
      continue;
    }
    typed = typed.slice(0, from) + key + typed.slice(from);
    from++;
  }
  const next = typedChange(state, held, range, typed, from, null);
  if (!next) return null;
  expect(next.lines.join('\n')).toBe(next.content);
  expect(next.model.displayLines).toEqual(buildDisplayModel(next.lines).displayLines);
  const caret = next.foldCaret ? caretOfFold(next.foldCaret, next, range.first) : 0;
  return fixtureOf(next.content, caret);
}

describe('a change typed into the text area', () => {
  it.each<[string, string, string, string | null]>([
    ['a letter at the caret', 'one\ntwo|', 'x', 'one\ntwox|'],
    ['a line break splits the line', 'on|e\ntwo', '\n', 'on\n|e\ntwo'],
    ['Backspace joins two lines', 'one\n|two', '\b', 'one|two'],
    ['typing over a selection of two lines', 'o{ne\ntw}o', 'X', 'oX|o'],
    ['nothing typed is no change', 'one|', '', null],
    ['a line break before a picture line keeps the picture', `a|\n${IMAGE}`, '\n', `a\n|\n${IMAGE}`],
    ['a letter after a picture stays after it', `${IMAGE}|`, 'x', `${IMAGE}x|`],
    ['Backspace into a fold text leaves the picture whole', `x\n${IMAGE}|`, '\b', `x\n${IMAGE}|`],
    ['a reference typed whole is taken as written', 'a|', '\n![b](c.png)', 'a\n![b](c.png)|'],
    ['a CRLF line keeps its carriage return', 'one|\r\ntwo', 'x', 'onex|\r\ntwo'],
  ])('%s', (_name, fixture, keys, expected) => {
    expect(type(fixture, keys)).toBe(expected);
  });

  it('rebuilds only the changed line of a long line held as a window of columns', () => {
    const long = 'w'.repeat(LONG_LINE * 3);
    const at = 3000;
    const result = type(`top\n${long.slice(0, at)}|${long.slice(at)}\nend`, 'Z', 2700);
    expect(result).toBe(`top\n${long.slice(0, at)}Z|${long.slice(at)}\nend`);
  });

  it('replaces the whole of a selection the window showed cut', () => {
    const long = 'abcdefghij'.repeat(500);
    const state = textState(`top\n${long}`);
    // Columns 100 to 4000 of the long line selected; the window from 3600 shows 3600 to 4000 of it.
    const whole = { start: 4 + 100, end: 4 + 4000, direction: 'forward' as const };
    const before = holdLines(state.model.displayLines, { first: 1, end: 2 }, 3600).text;
    const typed = 'X' + before.slice(400);
    const result = replaceCut(state, { whole, local: [0, 400] }, before, typed);
    expect(result.text).toBe(`top\n${long.slice(0, 100)}X${long.slice(4000)}`);
    expect(result.caret).toBe(4 + 101);
  });
});

describe('the selection a render writes', () => {
  const before = textState('one\ntwo');
  const undone = textState('one\ntwoX');
  const pending = { start: 1, end: 2, direction: 'forward' as const };
  const shownBefore = { tabId: 1, model: before.model };
  const fold = { line: 1, column: 3 };

  it.each<[string, Parameters<typeof selectionAtRender>, [number, number] | null]>([
    ['a selection the page set', [pending, null, false, undone, 0, shownBefore, 1], [1, 2]],
    [
      'a change from outside (undo) puts the caret at its end',
      [null, null, false, undone, 0, shownBefore, 1],
      [8, 8],
    ],
    ['nothing for the text of another tab', [null, null, false, undone, 0, shownBefore, 2], null],
    [
      'nothing when the text is the same',
      [null, null, false, textState('one\ntwo'), 0, shownBefore, 1],
      null,
    ],
    ['nothing before the first render', [null, null, false, undone, 0, null, 1], null],
    [
      'where the user typed, when the typed line folded',
      [pending, fold, true, undone, 0, shownBefore, 1],
      [7, 7],
    ],
    [
      "a typed change shown as typed keeps the element's own",
      [null, fold, false, undone, 0, shownBefore, 1],
      null,
    ],
  ])('%s', (_name, args, expected) => {
    const selection = selectionAtRender(...args);
    expect(selection && [selection.start, selection.end]).toEqual(expected);
  });
});
