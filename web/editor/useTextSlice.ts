// Keeps the text area holding the right slice of the display text and turns its changes into
// changes of the whole document.
//
// The slice always holds the lines in view and their overscan (less of it for lines thousands of
// characters long). It also holds the selection while the view is at or
// near it, however many lines it spans; a selection the user scrolled away from is kept aside in
// whole-text offsets and written back into the text area the moment the user acts on it with a
// key, so typing, moving the caret and copying always start from the user's own selection.

import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ChangeEvent,
  type MutableRefObject,
  type RefObject,
} from 'react';
import {
  carrySelection,
  chooseColumn,
  columnForView,
  heldLength,
  holdLines,
  holdsColumns,
  readHeld,
  toLocal,
  toWhole,
  windowEdit,
  applyWindowEdit,
  lineEdit,
  type HeldText,
} from './columnWindow';
import type { EditorTextHandle, SelectionDirection } from './editorTextHandle';
import { restoreEdit } from './imageLineFolding';
import { displayColumn } from './imageRef';
import { displayToRealOffset, realToDisplayOffset } from './offsetMapping';
import {
  chooseSlice,
  lineOfOffset,
  replaceRange,
  SLICE_MARGIN,
  textAround,
  type LineRange,
  type TextAround,
} from './textSlice';
import type { ContentChange } from '../workspace/useTabs';
import { changeAt } from '../workspace/documentTab';
import { spliceDisplayModel, type DisplayModel, type ModelForText } from './useDisplayModel';

/** What the text area element holds right now. */
interface HeldSlice extends LineRange {
  /** Offset of the slice's first line in the whole display text. */
  startOffset: number;
  /** The pieces of the lines it holds; null for a moment after a typed change it could not read
   * (the next render rewrites the element), when offsets count from the slice's start. */
  text: HeldText | null;
}

/** A selection the column window could not hold whole: the element shows it cut to the window
 * (`local`), and while the element's selection is still that, the selection is `whole`. */
interface CutSelection {
  whole: TextSelection;
  local: [number, number];
}

export interface TextSelection {
  start: number;
  end: number;
  direction: SelectionDirection;
}

/** A typed change whose lines the page may rewrite (a reference folds, or a change that reached
 * into a fold text was pulled back to its edge): where the caret belongs in the real lines, as an
 * offset of the slice's real text or as a column of one real line. */
type FoldCaret = { realSlice: string; caret: number } | { line: number; column: number };

export interface TextSliceInput {
  areaRef: RefObject<HTMLTextAreaElement>;
  /** The real lines and text of the active tab. */
  lines: string[];
  content: string;
  model: DisplayModel;
  /** The lines in view with their overscan: the first slice holds them. */
  drawn: LineRange;
  /**
   * The lines in view with their overscan, read from the scroll container at the moment of the
   * call. The drawn lines follow scrolling a frame later; a slice chosen from them in that frame
   * would be taken back to where the view was, away from a caret that a key just moved.
   */
  viewNow: () => LineRange;
  handleContentChange: ContentChange;
  /** Receives the display model of the text a change hands to the tab. */
  modelAhead: MutableRefObject<ModelForText | null>;
  /** The active tab: a selection kept for one tab never carries over to another. */
  tabId: number | undefined;
}

export interface TextNow {
  lines: string[];
  content: string;
  model: DisplayModel;
  /** As `TextSlice.column`. */
  column: number | null;
}

export interface TextSlice {
  slice: LineRange;
  /** The first column of the window of columns the text area holds, or null when it holds whole
   * lines; the highlighted layer draws the same columns. */
  column: number | null;
  handle: EditorTextHandle;
  /** The text as the element shows it now, for handlers of events: keys typed in this frame may
   * not have been rendered yet. */
  now: () => TextNow;
  onChange: (event: ChangeEvent<HTMLTextAreaElement>) => void;
  /** Writes a selection kept aside back into the text area; call before a key or a paste acts
   * (a paste from a menu comes without a key). */
  attachSelection: () => void;
  /**
   * Selects display offsets of the text that a change made in the same event is about to give
   * the tab. The selection is written together with that text, in the same render, so a key
   * pressed right after the change moves the caret from here and is not undone by a late write.
   */
  selectAfterChange: (start: number, end?: number) => void;
  /** The view scrolled: the slice follows the view again. */
  onViewScroll: () => void;
  /** The text area scrolled its lines sideways: the window of columns follows the view. */
  onSideScroll: () => void;
  onMouseDown: () => void;
  onCompositionStart: () => void;
  onCompositionEnd: () => void;
}

function clampRange(range: LineRange, lineCount: number): LineRange {
  const first = Math.min(range.first, lineCount - 1);
  const end = Math.min(Math.max(range.end, first + 1), lineCount);
  return first === range.first && end === range.end ? range : { first, end };
}

/** The window's column for a selection in lines [range): its moving end stays clear of the
 * window's edges. Unchanged while the lines are held whole. */
function columnFor(model: DisplayModel, range: LineRange, selection: TextSelection, current: number): number {
  if (!holdsColumns(model.displayLines, range)) return current;
  const focus = focusOf(selection);
  const line = lineOfOffset(model.lineStarts, focus);
  return chooseColumn(current, focus - model.lineStarts[line], model.displayLines[line].length);
}

/** The width of a column in the text area, taken from its widest held line; 0 when unknown. */
function columnWidth(area: HTMLTextAreaElement, text: HeldText): number {
  let widest = 0;
  for (const piece of text.pieces) widest = Math.max(widest, piece.to - piece.from);
  if (widest === 0) return 0;
  const style = getComputedStyle(area);
  const padding = (Number.parseFloat(style.paddingLeft) || 0) + (Number.parseFloat(style.paddingRight) || 0);
  return Math.max(0, (area.scrollWidth - padding) / widest);
}

/**
 * After the window moved by `shift` columns, scrolls the text area sideways by as much, so the
 * text in view stays where it was.
 */
function keepInView(area: HTMLTextAreaElement, scrolled: number, shift: number, text: HeldText) {
  const perColumn = columnWidth(area, text);
  if (perColumn > 0) area.scrollLeft = Math.max(0, scrolled - shift * perColumn);
}

function shiftBy<T extends { start: number; end: number }>(selection: T, by: number): T {
  return { ...selection, start: selection.start + by, end: selection.end + by };
}

/** The end of a selection that moves with the keys. */
function focusOf(selection: TextSelection): number {
  return selection.direction === 'backward' ? selection.start : selection.end;
}

function linesOf(model: DisplayModel, selection: TextSelection): LineRange {
  const first = lineOfOffset(model.lineStarts, selection.start);
  return { first, end: lineOfOffset(model.lineStarts, selection.end) + 1 };
}

function within(inner: LineRange, outer: LineRange): boolean {
  return inner.first >= outer.first && inner.end <= outer.end;
}

/** The drawn lines together with a selection's lines, when the view is at or near the selection
 * (whatever the selection's own size); null when the view is far from it. */
function nearUnion(drawn: LineRange, range: LineRange): LineRange | null {
  const union = { first: Math.min(drawn.first, range.first), end: Math.max(drawn.end, range.end) };
  const added = union.end - union.first - (range.end - range.first);
  return added <= drawn.end - drawn.first + 2 * SLICE_MARGIN ? union : null;
}

/** The end of the changed stretch in `next`, or null when the two texts are the same. */
export function changeEnd(previous: string, next: string): number | null {
  if (previous === next) return null;
  const limit = Math.min(previous.length, next.length);
  let head = 0;
  while (head < limit && previous.charCodeAt(head) === next.charCodeAt(head)) head++;
  let tail = 0;
  while (
    tail < limit - head &&
    previous.charCodeAt(previous.length - 1 - tail) === next.charCodeAt(next.length - 1 - tail)
  ) {
    tail++;
  }
  return next.length - tail;
}

export function useTextSlice({
  areaRef,
  lines,
  content,
  model,
  drawn,
  viewNow,
  handleContentChange,
  modelAhead,
  tabId,
}: TextSliceInput): TextSlice {
  const [wanted, setWanted] = useState<LineRange>(() =>
    chooseSlice(null, drawn, lines.length, (i) => heldLength(lines[i].length)),
  );
  const slice = clampRange(wanted, lines.length);
  const [column, setColumn] = useState(0);

  const held = useRef<HeldSlice | null>(null);
  const pendingSelection = useRef<TextSelection | null>(null);
  const asideSelection = useRef<TextSelection | null>(null);
  /** The element-local selection this hook set last, so its own change is not taken as the user's. */
  const ownLocalSelection = useRef<[number, number] | null>(null);
  const foldCaret = useRef<FoldCaret | null>(null);
  const cutSelection = useRef<CutSelection | null>(null);
  /** The cut selection a change in progress replaces, taken when the change began. */
  const cutAtInput = useRef<CutSelection | null>(null);
  const kept = useRef<TextAround | null>(null);
  /** The text the element was last brought up to, and for which tab. */
  const shown = useRef<{ tabId: number | undefined; model: DisplayModel } | null>(null);
  const dragging = useRef(false);
  const composing = useRef(false);
  /** Set while the window follows a view the user scrolled sideways, away from the caret; a key,
   * a click or a change of the selection gives the window back to the caret. */
  const sideScrolled = useRef(false);
  /** Set when a selection was put into the element for the user to act on: the slice keeps it
   * until the view moves, even while the view is still elsewhere. */
  const pinned = useRef(false);
  /** Keeps a selection aside, or none. While one is kept, the element's own caret, parked at the
   * start of the slice, is hidden: the user's caret is out of view, as in any scrolled text. */
  const keepAside = useCallback(
    (selection: TextSelection | null) => {
      asideSelection.current = selection;
      areaRef.current?.toggleAttribute('data-selection-aside', selection !== null);
    },
    [areaRef],
  );
  // The values of the last render, and after a typed change not yet rendered, the text it made:
  // keys typed within one frame each start from the one before. Declared before the slice's own
  // layout effects, so they already see this render's values.
  const rendered = { lines, content, model, viewNow, slice, column, handleContentChange };
  const current = useRef(rendered);
  useLayoutEffect(() => {
    current.current = rendered;
  });

  /** The selection in whole-text offsets: the one kept aside, else the element's. */
  const readSelection = useCallback((): TextSelection | null => {
    if (asideSelection.current) return asideSelection.current;
    const area = areaRef.current;
    const at = held.current;
    if (!area || !at) return null;
    const cut = cutSelection.current;
    if (cut && cut.local[0] === area.selectionStart && cut.local[1] === area.selectionEnd) return cut.whole;
    const whole = (local: number) => at.startOffset + (at.text ? toWhole(at.text, local) : local);
    return {
      start: whole(area.selectionStart),
      end: whole(area.selectionEnd),
      direction: (area.selectionDirection ?? 'none') as SelectionDirection,
    };
  }, [areaRef]);

  /** Puts lines [range) of the display text into the element and selects `selection` there,
   * or keeps the selection aside when it lies outside the slice. */
  const write = useCallback(
    (range: LineRange, selection: TextSelection | null, model: DisplayModel, column: number) => {
      const area = areaRef.current;
      if (!area) return;
      const startOffset = model.lineStarts[range.first];
      const text = holdLines(model.displayLines, range, column);
      const before = held.current?.text;
      // Checked apart from the value: a window moved along a repeating text can hold the same.
      const shift = before ? text.column - before.column : 0;
      const scrolled = shift !== 0 ? area.scrollLeft : 0;
      if (area.value !== text.text) area.value = text.text;
      if (shift !== 0) keepInView(area, scrolled, shift, text);
      held.current = { first: range.first, end: range.end, startOffset, text };
      cutSelection.current = null;
      if (!selection) return;
      const inside = within(linesOf(model, selection), range);
      keepAside(inside ? null : selection);
      let start = 0;
      let end = 0;
      if (inside) {
        const from = toLocal(text, selection.start - startOffset);
        const to = toLocal(text, selection.end - startOffset);
        start = from.local;
        end = to.local;
        if (!from.exact || !to.exact) {
          cutSelection.current = { whole: selection, local: [start, end] };
          // A caret the window left out is out of view, like one on a line scrolled away from.
          if (selection.start === selection.end) area.toggleAttribute('data-selection-aside', true);
        }
      }
      ownLocalSelection.current = [start, end];
      area.setSelectionRange(start, end, selection.direction);
    },
    [areaRef, keepAside],
  );

  /** Moves the slice when the drawn lines, or a selection near them, come close to its edges. */
  const follow = useCallback(
    (selection: TextSelection | null) => {
      if (dragging.current || composing.current) return;
      const { model: m, viewNow: view, slice: s, lines: l } = current.current;
      const d = view();
      let need = d;
      if (selection) {
        const range = linesOf(m, selection);
        const union = nearUnion(d, range);
        if (union) need = union;
        else if (pinned.current && !asideSelection.current && within(range, s)) need = range;
      }
      const next = chooseSlice(s, need, l.length, (i) => heldLength(l[i].length));
      const nextColumn =
        selection && !sideScrolled.current
          ? columnFor(m, next, selection, current.current.column)
          : current.current.column;
      if (next !== s || nextColumn !== current.current.column) {
        pendingSelection.current = selection;
        setWanted(next);
        setColumn(nextColumn);
      }
    },
    [current],
  );

  useLayoutEffect(() => {
    keepAside(null);
    pendingSelection.current = null;
    pinned.current = false;
  }, [tabId, keepAside]);

  useLayoutEffect(() => {
    const area = areaRef.current;
    // Rewriting the element under an open composition would end it: the slice waits until the
    // committed text is taken.
    if (!area || composing.current) return;
    const fold = foldCaret.current;
    foldCaret.current = null;
    let selection = pendingSelection.current;
    pendingSelection.current = null;
    const text = holdLines(model.displayLines, slice, column);
    const at = held.current;
    const sameLines = at?.first === slice.first && at.end === slice.end;
    let differs = area.value !== text.text;
    if (differs && sameLines && text.windowed && at.text?.windowed && at.text.column === text.column) {
      // A typed change in a window leaves the element holding a little more or less of its line
      // than a fresh window would: it is kept while it is still a window of the same columns.
      const kept = readHeld(model.displayLines, slice, text.column, true, area.value);
      if (kept) {
        at.text = kept;
        differs = false;
      }
    }
    const changed = differs || !sameLines || at?.text?.column !== text.column;
    if (fold && differs) {
      // The typed line folded: the caret stays where the user was typing.
      const caret =
        'line' in fold
          ? model.lineStarts[fold.line] +
            Math.min(displayColumn(lines[fold.line], fold.column), model.displayLines[fold.line].length)
          : model.lineStarts[slice.first] + realToDisplayOffset(fold.realSlice, fold.caret);
      selection = { start: caret, end: caret, direction: 'none' };
    }
    const before = shown.current;
    shown.current = { tabId, model };
    if (!fold && !selection && before && before.tabId === tabId && before.model !== model) {
      // The text changed from outside the text area (undo, redo): the caret goes to the change.
      const caret = changeEnd(before.model.displayText, model.displayText);
      if (caret !== null) selection = { start: caret, end: caret, direction: 'none' };
    }
    if (changed || selection) write(slice, selection ?? readSelection(), model, column);
    follow(readSelection());
  });

  useEffect(() => {
    const onSelectionChange = () => {
      const area = areaRef.current;
      if (!area || document.activeElement !== area) return;
      const own = ownLocalSelection.current;
      if (own && own[0] === area.selectionStart && own[1] === area.selectionEnd) return;
      // A selection the page set is about to be written with the next render (focusing the text
      // area first reports the element's old one); the element's is stale until then.
      if (pendingSelection.current) return;
      // The user moved the selection inside the element: nothing is kept aside any more.
      ownLocalSelection.current = null;
      sideScrolled.current = false;
      const cut = cutSelection.current;
      const at = held.current;
      if (cut && (cut.local[0] !== area.selectionStart || cut.local[1] !== area.selectionEnd)) {
        const local: [number, number] = [area.selectionStart, area.selectionEnd];
        const carried = at?.text
          ? carrySelection(shiftBy(cut.whole, -at.startOffset), cut.local, local, at.text)
          : null;
        const direction = (area.selectionDirection ?? 'none') as SelectionDirection;
        cutSelection.current =
          carried && at ? { whole: { ...shiftBy(carried, at.startOffset), direction }, local } : null;
      }
      keepAside(null);
      follow(readSelection());
    };
    const onBeforeInput = () => {
      const area = areaRef.current;
      const cut = cutSelection.current;
      if (!area || !cut || cutAtInput.current) return;
      if (cut.local[0] === area.selectionStart && cut.local[1] === area.selectionEnd)
        cutAtInput.current = cut;
    };
    const onMouseUp = () => {
      if (!dragging.current) return;
      dragging.current = false;
      follow(readSelection());
    };
    const area = areaRef.current;
    document.addEventListener('selectionchange', onSelectionChange);
    window.addEventListener('mouseup', onMouseUp);
    area?.addEventListener('beforeinput', onBeforeInput);
    return () => {
      document.removeEventListener('selectionchange', onSelectionChange);
      window.removeEventListener('mouseup', onMouseUp);
      area?.removeEventListener('beforeinput', onBeforeInput);
    };
  }, [areaRef, follow, readSelection, keepAside]);

  const attachSelection = useCallback(() => {
    if (sideScrolled.current) {
      // The view was scrolled sideways away from the caret: the window goes back to it first.
      sideScrolled.current = false;
      const { model: m, slice: s, column: c } = current.current;
      const caret = asideSelection.current ? null : readSelection();
      const nextColumn = caret ? columnFor(m, s, caret, c) : c;
      if (caret && nextColumn !== c) {
        write(s, caret, m, nextColumn);
        setColumn(nextColumn);
      }
    }
    const selection = asideSelection.current;
    if (!selection) return;
    pinned.current = true;
    const { model: m, lines: l, column: c } = current.current;
    const range = chooseSlice(null, linesOf(m, selection), l.length, (i) => heldLength(l[i].length));
    const nextColumn = columnFor(m, range, selection, c);
    write(range, selection, m, nextColumn);
    setWanted(range);
    setColumn(nextColumn);
  }, [current, write, readSelection]);

  /** The text area scrolled sideways: the window follows the columns in view. */
  const onSideScroll = useCallback(() => {
    const area = areaRef.current;
    const text = held.current?.text;
    if (!area || !text?.windowed || composing.current || dragging.current) return;
    const perColumn = columnWidth(area, text);
    if (perColumn === 0) return;
    const { model: m, slice: s } = current.current;
    let longest = 0;
    for (let i = s.first; i < s.end; i++) longest = Math.max(longest, m.displayLines[i].length);
    const first = text.column + area.scrollLeft / perColumn;
    const next = columnForView(text.column, first, first + area.clientWidth / perColumn, longest);
    if (next === text.column) return;
    sideScrolled.current = true;
    setColumn(next);
  }, [areaRef, current]);

  const selectAfterChange = useCallback(
    (start: number, end = start) => {
      keepAside(null);
      pinned.current = true;
      pendingSelection.current = { start, end, direction: 'none' };
    },
    [keepAside],
  );

  /** A change typed over a selection the window showed cut: it replaces the whole selection. */
  const replaceCutSelection = useCallback(
    (cut: CutSelection, before: string, typed: string) => {
      const [from, to] = cut.local;
      const inserted = typed.slice(from, from + typed.length - (before.length - (to - from)));
      const { content: text, model: m, lines: l } = current.current;
      const start = displayToRealOffset(m.displayLines, l, cut.whole.start);
      const end = Math.max(start, displayToRealOffset(m.displayLines, l, cut.whole.end));
      keepAside(null);
      cutSelection.current = null;
      // The element's text is no window of the new lines; the next render writes one.
      if (held.current) held.current = { ...held.current, text: null };
      selectAfterChange(cut.whole.start + inserted.length);
      current.current.handleContentChange(text.slice(0, start) + inserted + text.slice(end));
    },
    [current, keepAside, selectAfterChange],
  );

  /** The real lines of the slice for its changed display text; the caret goes to `foldCaret`. */
  const takeRestored = useCallback(
    (newDisplay: string, oldRealLines: string[], oldDisplayLines: string[], caret: number | undefined) => {
      const restored = restoreEdit({ newDisplay, oldRealLines, oldDisplayLines, caret });
      foldCaret.current = { realSlice: restored.text, caret: restored.caret };
      return restored.text.split('\n');
    },
    [],
  );

  /** Hands what the element now holds to the tab, as one change. */
  const takeTyped = useCallback(
    (area: HTMLTextAreaElement) => {
      const at = held.current;
      const cut = cutAtInput.current;
      cutAtInput.current = null;
      if (!at) return;
      const { lines: l, content: text, model: m } = current.current;
      const typed = area.value;
      const oldDisplayLines = m.displayLines.slice(at.first, at.end);
      // Nothing changed (a composition's commit was already taken, or it was cancelled): no entry.
      if (typed === (at.text?.text ?? oldDisplayLines.join('\n'))) return;
      if (cut && at.text) {
        replaceCutSelection(cut, at.text.text, typed);
        return;
      }
      const collapsed = area.selectionStart === area.selectionEnd;
      let newDisplay = typed;
      let caret = collapsed ? area.selectionEnd : undefined;
      // The lines that changed, what they became, and where the caret belongs.
      let changed: LineRange = at;
      let changedLines: string[];
      if (at.text?.cut) {
        const edit = windowEdit(at.text, typed, caret);
        const inLine = lineEdit(at.text, edit);
        const index = inLine ? at.first + inLine.line : -1;
        if (inLine && l[index] === oldDisplayLines[inLine.line]) {
          // A change inside one line of a window, with nothing folded there: only that line is
          // rebuilt. Cutting and joining the slice's whole text would cost every key a pass over
          // all of a line megabytes long.
          const line = l[index];
          changed = { first: index, end: index + 1 };
          changedLines = [line.slice(0, inLine.from) + edit.inserted + line.slice(inLine.to)];
          const caretAt = edit.caret ?? edit.start + edit.inserted.length;
          foldCaret.current = { line: index, column: caretAt - at.text.lineStarts[inLine.line] };
        } else {
          newDisplay = applyWindowEdit(oldDisplayLines, edit);
          caret = edit.caret;
        }
      }
      changedLines ??= takeRestored(newDisplay, l.slice(at.first, at.end), oldDisplayLines, caret);
      const sliceNow = current.current.slice;
      const grown = { first: at.first, end: at.end + changedLines.length - (changed.end - changed.first) };
      const sameSlice = grown.first === sliceNow.first && grown.end === sliceNow.end;
      const next = sameSlice ? sliceNow : grown;
      keepAside(null);
      cutSelection.current = null;
      ownLocalSelection.current = null;
      if (!sameSlice) setWanted(next);
      const around = textAround(text, l, changed, kept.current);
      const inserted = changedLines.join('\n');
      const newText = around.head + inserted + around.tail;
      // The change is known from the lines that changed: finding it by comparing the whole texts
      // would also make the engine build the joined text flat on every key.
      const removed = l.slice(changed.first, changed.end).join('\n');
      const change = { fromLines: l, change: changeAt(around.head.length, removed, inserted) };
      // The lines outside the change are the same strings as before: nothing is split again.
      const newLines = replaceRange(l, changed, changedLines);
      kept.current = { ...around, lines: newLines };
      const nextModel = spliceDisplayModel(m, changed, changedLines);
      // What the element holds of the lines the slice now covers, or null when the typed text is
      // not what the page shows of them (a reference folded): the next render rewrites it.
      const windowed = at.text?.windowed ?? false;
      const heldNow = readHeld(nextModel.displayLines, next, at.text?.column ?? 0, windowed, typed);
      held.current = { ...at, end: next.end, text: heldNow };
      modelAhead.current = { lines: newLines, model: nextModel };
      // The element already shows the change: while it shows exactly the page's text of its lines
      // and the slice stays, nothing on the page needs it before the next frame, so a burst of
      // keys renders once a frame. Otherwise the page renders now and rewrites the element.
      const untilFrame = heldNow !== null && sameSlice;
      if (untilFrame) {
        // Nothing is rewritten, so no caret is carried over a fold into a later render.
        foldCaret.current = null;
        if (shown.current) shown.current = { ...shown.current, model: nextModel };
      }
      current.current = {
        ...current.current,
        lines: newLines,
        content: newText,
        model: nextModel,
        slice: next,
      };
      current.current.handleContentChange(newText, newLines, change, untilFrame);
    },
    [current, modelAhead, keepAside, replaceCutSelection, takeRestored],
  );

  const onChange = useCallback(
    (event: ChangeEvent<HTMLTextAreaElement>) => {
      // While an input method composes, the element holds its pre-edit text; the document takes
      // the committed text once, when the composition ends.
      if (composing.current) return;
      takeTyped(event.currentTarget);
    },
    [takeTyped],
  );

  const handle = useMemo<EditorTextHandle>(() => {
    // A handle kept by a long-lived caller outlives the text area (reading mode, a read-only tab):
    // operations started then do nothing rather than move a selection nobody sees.
    const mounted = () => areaRef.current?.isConnected === true;
    const setSelectionRange = (start: number, end: number, direction: SelectionDirection = 'none') => {
      if (!mounted()) return;
      const { model: m, slice: s, lines: l, viewNow: view } = current.current;
      const total = m.displayText.length;
      const from = Math.max(0, Math.min(start, total));
      const selection = { start: from, end: Math.max(from, Math.min(end, total)), direction };
      const range = linesOf(m, selection);
      const at = current.current.column;
      if (held.current && within(range, s)) {
        const nextColumn = columnFor(m, s, selection, at);
        if (nextColumn === at) {
          write(s, selection, m, at);
          return;
        }
        setColumn(nextColumn);
      }
      pinned.current = true;
      pendingSelection.current = selection;
      const next = chooseSlice(null, nearUnion(view(), range) ?? range, l.length, (i) =>
        heldLength(l[i].length),
      );
      setWanted(next);
      setColumn(columnFor(m, next, selection, at));
    };
    return {
      get element() {
        return areaRef.current;
      },
      get value() {
        return current.current.model.displayText;
      },
      get selectionStart() {
        return readSelection()?.start ?? 0;
      },
      get selectionEnd() {
        return readSelection()?.end ?? 0;
      },
      get selectionDirection() {
        return readSelection()?.direction ?? 'none';
      },
      get mounted() {
        return mounted();
      },
      setSelectionRange,
      focus: () => {
        if (mounted()) areaRef.current?.focus();
      },
      select: () => setSelectionRange(0, current.current.model.displayText.length),
      selectAfterChange,
    };
  }, [areaRef, current, readSelection, write, selectAfterChange]);

  const now = useCallback((): TextNow => {
    const { lines: l, content: c, model: m, slice: s, column: at } = current.current;
    return { lines: l, content: c, model: m, column: holdsColumns(m.displayLines, s) ? at : null };
  }, []);

  return {
    slice,
    column: holdsColumns(model.displayLines, slice) ? column : null,
    handle,
    now,
    onChange,
    attachSelection,
    selectAfterChange,
    onViewScroll: () => {
      pinned.current = false;
    },
    onSideScroll,
    onMouseDown: () => {
      dragging.current = true;
      sideScrolled.current = false;
      ownLocalSelection.current = null;
      cutSelection.current = null;
      keepAside(null);
    },
    onCompositionStart: () => {
      composing.current = true;
    },
    onCompositionEnd: () => {
      composing.current = false;
      const area = areaRef.current;
      if (area) takeTyped(area);
      follow(readSelection());
    },
  };
}
