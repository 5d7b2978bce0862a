// What copy and cut put on the clipboard: the text area shows folded image lines as short fold
// texts, but the clipboard must carry the real lines, or pasting a cut image line elsewhere
// would leave its fold text in place of the picture.

import { displayToRealOffset, realToDisplayOffset } from './offsetMapping';

export interface RealSelection {
  /** Offsets of the selection in the real text. */
  start: number;
  end: number;
  /** The real text of the selection, image lines unfolded. */
  text: string;
}

/**
 * The selection of the display text as real text, or null where the text area's own copy is
 * already right (empty selection, nothing folded in it, or a selection inside one fold text).
 * `shown` is what the text area itself would copy, when it holds less than the display text's
 * selection (a line cut to a window of columns).
 */
export function realSelection(
  displayValue: string,
  selectionStart: number,
  selectionEnd: number,
  realText: string,
  shown?: string,
): RealSelection | null {
  if (selectionStart === selectionEnd) return null;
  const displayLines = displayValue.split('\n');
  const realLines = realText.split('\n');
  const start = displayToRealOffset(displayLines, realLines, selectionStart);
  const end = Math.max(start, displayToRealOffset(displayLines, realLines, selectionEnd));
  const text = realText.slice(start, end);
  if (text === '' || text === (shown ?? displayValue.slice(selectionStart, selectionEnd))) return null;
  return { start, end, text };
}

/** The real text after cutting `selection`, and the caret as a display offset of that text. */
export function cutRealSelection(
  realText: string,
  selection: RealSelection,
): { text: string; caret: number } {
  const text = realText.slice(0, selection.start) + realText.slice(selection.end);
  return { text, caret: realToDisplayOffset(text, selection.start) };
}
