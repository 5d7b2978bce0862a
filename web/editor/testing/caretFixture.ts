// A compact way to write an editor state in tests: the real text with "|" for a caret or "{" and
// "}" around a selection ("ab|c", "a{bc}d"; braces, because Markdown's brackets are data here). Markers inside an image line stand for its fold text
// (its start, or its end when at the end of the line); the state's selection is in display
// offsets, as the text area has it.
import { displayLines } from '../imageRef';
import { displayToRealOffset, realToDisplayOffset } from '../offsetMapping';
import type { EditorState } from '../markdownInsertions';

export function stateOf(fixture: string): EditorState {
  const caret = fixture.indexOf('|');
  let real: string;
  let startReal: number;
  let endReal: number;
  if (caret >= 0) {
    real = fixture.slice(0, caret) + fixture.slice(caret + 1);
    startReal = endReal = caret;
  } else {
    const open = fixture.indexOf('{');
    const close = fixture.indexOf('}', open);
    if (open < 0 || close < 0) throw new Error(`no caret or selection in ${JSON.stringify(fixture)}`);
    real = fixture.slice(0, open) + fixture.slice(open + 1, close) + fixture.slice(close + 1);
    startReal = open;
    endReal = close - 1;
  }
  const display = displayLines(real.split('\n')).join('\n');
  return {
    real,
    display,
    start: realToDisplayOffset(real, startReal),
    end: realToDisplayOffset(real, endReal),
  };
}

/** The real text with "|" where a display caret of it falls. */
export function fixtureOf(real: string, displayCaret: number): string {
  const display = displayLines(real.split('\n'));
  const at = displayToRealOffset(display, real.split('\n'), displayCaret);
  return real.slice(0, at) + '|' + real.slice(at);
}
