// A change typed into the text area, turned into a change of the whole document. The element holds
// a slice of the display text (picture lines folded, long lines cut to a window of columns); what
// it holds after the change is read back into real lines, and only the lines that changed are
// rebuilt: a key in a long note must not cost a pass over all of its text.

import { applyWindowEdit, lineEdit, readHeld, windowEdit, type HeldText } from './columnWindow';
import type { CutSelection, HeldSlice } from './heldSelection';
import { restoreEdit } from './imageLineFolding';
import { displayColumn } from './imageRef';
import { displayToRealOffset, realToDisplayOffset } from './offsetMapping';
import { changeEnd, type TextSelection } from './sliceSelection';
import { replaceRange, textAround, type LineRange, type TextAround } from './textSlice';
import { spliceDisplayModel, type DisplayModel } from './useDisplayModel';
import { changeAt, type TextChange } from '../workspace/documentTab';

/** A typed change whose lines the page may rewrite (a reference folds, or a change that reached
 * into a fold text was pulled back to its edge): where the caret belongs in the real lines, as an
 * offset of the slice's real text or as a column of one real line. */
export type FoldCaret = { realSlice: string; caret: number } | { line: number; column: number };

/** The document as the text area's last change left it. */
export interface TextState {
  lines: string[];
  content: string;
  model: DisplayModel;
}

/** The display offset where a fold caret belongs once the folded text is shown. */
export function caretOfFold(fold: FoldCaret, state: TextState, sliceFirst: number): number {
  const { model, lines } = state;
  if ('line' in fold) {
    const shown = model.displayLines[fold.line].length;
    return model.lineStarts[fold.line] + Math.min(displayColumn(lines[fold.line], fold.column), shown);
  }
  return model.lineStarts[sliceFirst] + realToDisplayOffset(fold.realSlice, fold.caret);
}

/** The text the element was last brought up to, and for which tab. */
export interface ShownText {
  tabId: number | undefined;
  model: DisplayModel;
}

/**
 * The selection a render writes into the element: the one the page set (`pending`); where the
 * user was typing when the typed line folded and is shown folded now; the end of a change that
 * came from outside the text area (undo, redo) to the same tab; else none, and the element keeps
 * its own.
 */
export function selectionAtRender(
  pending: TextSelection | null,
  fold: FoldCaret | null,
  folded: boolean,
  state: TextState,
  sliceFirst: number,
  before: ShownText | null,
  tabId: number | undefined,
): TextSelection | null {
  const at = (caret: number): TextSelection => ({ start: caret, end: caret, direction: 'none' });
  if (fold && folded) return at(caretOfFold(fold, state, sliceFirst));
  if (fold || pending || !before || before.tabId !== tabId || before.model === state.model) return pending;
  const caret = changeEnd(before.model.displayText, state.model.displayText);
  return caret === null ? null : at(caret);
}

/**
 * A change typed over a selection the window showed cut: the whole selection is replaced by what
 * was typed. `before` is what the element held, `typed` what it holds now.
 */
export function replaceCut(
  state: TextState,
  cut: CutSelection,
  before: string,
  typed: string,
): { text: string; caret: number } {
  const [from, to] = cut.local;
  const inserted = typed.slice(from, from + typed.length - (before.length - (to - from)));
  const { content, model, lines } = state;
  const start = displayToRealOffset(model.displayLines, lines, cut.whole.start);
  const end = Math.max(start, displayToRealOffset(model.displayLines, lines, cut.whole.end));
  return {
    text: content.slice(0, start) + inserted + content.slice(end),
    caret: cut.whole.start + inserted.length,
  };
}

export interface LinesChange extends TextState {
  /** The slice the text area holds now: the lines it held, grown or shrunk by the change. */
  slice: LineRange;
  /** What the element holds of that slice, or null when it is not what the page shows of those
   * lines (a reference folded): the next render rewrites it. */
  held: HeldText | null;
  change: TextChange;
  /** Where the caret goes when the page rewrites the changed lines. */
  foldCaret: FoldCaret | null;
  /** The pieces around the changed lines, for the next change to reuse. */
  kept: TextAround;
}

/**
 * The document after the user changed the element's text from what `held` says it held into
 * `typed`, the element's caret at `caret` (undefined for a selection); null when it holds what it
 * held. `slice` is the slice as last chosen and `kept` the pieces the last change left.
 */
export function typedChange(
  state: TextState,
  held: HeldSlice,
  slice: LineRange,
  typed: string,
  caret: number | undefined,
  kept: TextAround | null,
): LinesChange | null {
  const { lines, content, model } = state;
  const oldDisplayLines = model.displayLines.slice(held.first, held.end);
  // Nothing changed (a composition's commit was already taken, or it was cancelled): no entry.
  if (typed === (held.text?.text ?? oldDisplayLines.join('\n'))) return null;
  let newDisplay = typed;
  let changed: LineRange = held;
  let changedLines: string[] | undefined;
  let foldCaret: FoldCaret | null = null;
  if (held.text?.cut) {
    const edit = windowEdit(held.text, typed, caret);
    const inLine = lineEdit(held.text, edit);
    const index = inLine ? held.first + inLine.line : -1;
    if (inLine && lines[index] === oldDisplayLines[inLine.line]) {
      // A change inside one line of a window, with nothing folded there: only that line is
      // rebuilt. Cutting and joining the slice's whole text would cost every key a pass over
      // all of a line megabytes long.
      const line = lines[index];
      changed = { first: index, end: index + 1 };
      changedLines = [line.slice(0, inLine.from) + edit.inserted + line.slice(inLine.to)];
      const caretAt = edit.caret ?? edit.start + edit.inserted.length;
      foldCaret = { line: index, column: caretAt - held.text.lineStarts[inLine.line] };
    } else {
      newDisplay = applyWindowEdit(oldDisplayLines, edit);
      caret = edit.caret;
    }
  }
  if (!changedLines) {
    const oldRealLines = lines.slice(held.first, held.end);
    const restored = restoreEdit({ newDisplay, oldRealLines, oldDisplayLines, caret });
    foldCaret = { realSlice: restored.text, caret: restored.caret };
    changedLines = restored.text.split('\n');
  }
  const grown = { first: held.first, end: held.end + changedLines.length - (changed.end - changed.first) };
  const next = grown.first === slice.first && grown.end === slice.end ? slice : grown;
  const around = textAround(content, lines, changed, kept);
  const inserted = changedLines.join('\n');
  // The change is known from the lines that changed: finding it by comparing the whole texts
  // would also make the engine build the joined text flat on every key.
  const removed = lines.slice(changed.first, changed.end).join('\n');
  // The lines outside the change are the same strings as before: nothing is split again.
  const newLines = replaceRange(lines, changed, changedLines);
  const nextModel = spliceDisplayModel(model, changed, changedLines);
  const windowed = held.text?.windowed ?? false;
  return {
    lines: newLines,
    content: around.head + inserted + around.tail,
    model: nextModel,
    slice: next,
    held: readHeld(nextModel.displayLines, next, held.text?.column ?? 0, windowed, typed),
    change: changeAt(around.head.length, removed, inserted),
    foldCaret,
    kept: { ...around, lines: newLines },
  };
}
