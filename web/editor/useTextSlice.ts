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
import type { EditorTextHandle, SelectionDirection } from './editorTextHandle';
import { restoreEdit } from './imageLineFolding';
import { realToDisplayOffset } from './offsetMapping';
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
import { spliceDisplayModel, type DisplayModel, type ModelForText } from './useDisplayModel';
import { useLatest } from '../workspace/useLatest';

/** What the text area element holds right now. */
interface HeldSlice extends LineRange {
  /** Offset of the slice's first line in the whole display text. */
  startOffset: number;
}

export interface TextSelection {
  start: number;
  end: number;
  direction: SelectionDirection;
}

/** A typed change whose lines the page may rewrite (a reference folds, or a change that reached
 * into a fold text was pulled back to its edge): where the caret belongs in the real lines. */
interface FoldCaret {
  realSlice: string;
  caret: number;
}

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

export interface TextSlice {
  slice: LineRange;
  handle: EditorTextHandle;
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
  onMouseDown: () => void;
  onCompositionStart: () => void;
  onCompositionEnd: () => void;
}

function clampRange(range: LineRange, lineCount: number): LineRange {
  const first = Math.min(range.first, lineCount - 1);
  const end = Math.min(Math.max(range.end, first + 1), lineCount);
  return first === range.first && end === range.end ? range : { first, end };
}

function countLines(text: string): number {
  let count = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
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
    chooseSlice(null, drawn, lines.length, (i) => lines[i].length),
  );
  const slice = clampRange(wanted, lines.length);

  const held = useRef<HeldSlice | null>(null);
  const pendingSelection = useRef<TextSelection | null>(null);
  const asideSelection = useRef<TextSelection | null>(null);
  /** The element-local selection this hook set last, so its own change is not taken as the user's. */
  const ownLocalSelection = useRef<[number, number] | null>(null);
  const foldCaret = useRef<FoldCaret | null>(null);
  const kept = useRef<TextAround | null>(null);
  /** The text the element was last brought up to, and for which tab. */
  const shown = useRef<{ tabId: number | undefined; model: DisplayModel } | null>(null);
  const dragging = useRef(false);
  const composing = useRef(false);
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
  // Declared before the slice's own layout effects, so they already see this render's values.
  const current = useLatest({ lines, content, model, viewNow, slice, handleContentChange });

  /** The selection in whole-text offsets: the one kept aside, else the element's. */
  const readSelection = useCallback((): TextSelection | null => {
    if (asideSelection.current) return asideSelection.current;
    const area = areaRef.current;
    const at = held.current;
    if (!area || !at) return null;
    return {
      start: at.startOffset + area.selectionStart,
      end: at.startOffset + area.selectionEnd,
      direction: (area.selectionDirection ?? 'none') as SelectionDirection,
    };
  }, [areaRef]);

  /** Puts lines [range) of the display text into the element and selects `selection` there,
   * or keeps the selection aside when it lies outside the slice. */
  const write = useCallback(
    (range: LineRange, selection: TextSelection | null, model: DisplayModel) => {
      const area = areaRef.current;
      if (!area) return;
      const startOffset = model.lineStarts[range.first];
      const text = model.displayLines.slice(range.first, range.end).join('\n');
      if (area.value !== text) area.value = text;
      held.current = { first: range.first, end: range.end, startOffset };
      if (!selection) return;
      const inside = within(linesOf(model, selection), range);
      keepAside(inside ? null : selection);
      const start = inside ? selection.start - startOffset : 0;
      const end = inside ? selection.end - startOffset : 0;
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
      const next = chooseSlice(s, need, l.length, (i) => l[i].length);
      if (next !== s) {
        pendingSelection.current = selection;
        setWanted(next);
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
    const text = model.displayLines.slice(slice.first, slice.end).join('\n');
    const changed =
      area.value !== text || held.current?.first !== slice.first || held.current.end !== slice.end;
    if (fold && area.value !== text) {
      // The typed line folded: the caret stays where the user was typing.
      const caret = model.lineStarts[slice.first] + realToDisplayOffset(fold.realSlice, fold.caret);
      selection = { start: caret, end: caret, direction: 'none' };
    }
    const before = shown.current;
    shown.current = { tabId, model };
    if (!fold && !selection && before && before.tabId === tabId && before.model !== model) {
      // The text changed from outside the text area (undo, redo): the caret goes to the change.
      const caret = changeEnd(before.model.displayText, model.displayText);
      if (caret !== null) selection = { start: caret, end: caret, direction: 'none' };
    }
    if (changed || selection) write(slice, selection ?? readSelection(), model);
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
      keepAside(null);
      follow(readSelection());
    };
    const onMouseUp = () => {
      if (!dragging.current) return;
      dragging.current = false;
      follow(readSelection());
    };
    document.addEventListener('selectionchange', onSelectionChange);
    window.addEventListener('mouseup', onMouseUp);
    return () => {
      document.removeEventListener('selectionchange', onSelectionChange);
      window.removeEventListener('mouseup', onMouseUp);
    };
  }, [areaRef, follow, readSelection, keepAside]);

  const attachSelection = useCallback(() => {
    const selection = asideSelection.current;
    if (!selection) return;
    pinned.current = true;
    const { model: m, lines: l } = current.current;
    const range = chooseSlice(null, linesOf(m, selection), l.length, (i) => l[i].length);
    write(range, selection, m);
    setWanted(range);
  }, [current, write]);

  const selectAfterChange = useCallback(
    (start: number, end = start) => {
      keepAside(null);
      pinned.current = true;
      pendingSelection.current = { start, end, direction: 'none' };
    },
    [keepAside],
  );

  /** Hands what the element now holds to the tab, as one change. */
  const takeTyped = useCallback(
    (area: HTMLTextAreaElement) => {
      const at = held.current;
      if (!at) return;
      const { lines: l, content: text, model: m } = current.current;
      const typed = area.value;
      // Nothing changed (a composition's commit was already taken, or it was cancelled): no entry.
      if (typed === m.displayLines.slice(at.first, at.end).join('\n')) return;
      const collapsed = area.selectionStart === area.selectionEnd;
      const restored = restoreEdit({
        newDisplay: typed,
        oldRealLines: l.slice(at.first, at.end),
        oldDisplayLines: m.displayLines.slice(at.first, at.end),
        caret: collapsed ? area.selectionEnd : undefined,
      });
      const realSlice = restored.text;
      const next = { first: at.first, end: at.first + countLines(realSlice) };
      // The element already holds the typed text for the lines the slice now covers.
      held.current = { ...at, end: next.end };
      keepAside(null);
      ownLocalSelection.current = null;
      foldCaret.current = { realSlice, caret: restored.caret };
      setWanted(next);
      const around = textAround(text, l, at, kept.current);
      const newText = around.head + realSlice + around.tail;
      const changedLines = realSlice.split('\n');
      // The lines outside the slice are the same strings as before: nothing is split again.
      const newLines = replaceRange(l, at, changedLines);
      kept.current = { ...around, lines: newLines };
      modelAhead.current = { text: newText, model: spliceDisplayModel(m, at, changedLines) };
      current.current.handleContentChange(newText, newLines);
    },
    [current, modelAhead, keepAside],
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
      if (held.current && within(range, s)) {
        write(s, selection, m);
        return;
      }
      pinned.current = true;
      pendingSelection.current = selection;
      setWanted(chooseSlice(null, nearUnion(view(), range) ?? range, l.length, (i) => l[i].length));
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

  return {
    slice,
    handle,
    onChange,
    attachSelection,
    selectAfterChange,
    onViewScroll: () => {
      pinned.current = false;
    },
    onMouseDown: () => {
      dragging.current = true;
      ownLocalSelection.current = null;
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
