// The text change of every insertion command: the selection of the text area, mapped to the
// real text, wrapped in a text before and a text after.

import { displayToRealOffset, realToDisplayOffset } from './offsetMapping';

export interface InsertResult {
  /** The new real text. */
  text: string;
  /** The caret after everything inserted, as a display offset of the new text. */
  caret: number;
}

export function insertAround(
  displayValue: string,
  selectionStart: number,
  selectionEnd: number,
  realText: string,
  before: string,
  after: string,
): InsertResult {
  const displayLines = displayValue.split('\n');
  const realLines = realText.split('\n');
  const s = displayToRealOffset(displayLines, realLines, selectionStart);
  const e = Math.max(s, displayToRealOffset(displayLines, realLines, selectionEnd));
  const selection = realText.slice(s, e);
  const text = realText.slice(0, s) + before + selection + after + realText.slice(e);
  const realCaret = s + before.length + selection.length + after.length;
  return { text, caret: realToDisplayOffset(text, realCaret) };
}
