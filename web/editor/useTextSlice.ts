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
import { columnForView, holdLines, holdsColumns, type HeldText } from './columnWindow';
import type { EditorTextHandle, SelectionDirection } from './editorTextHandle';
import {
  carryCut,
  heldAtRender,
  placeSelection,
  wholeSelection,
  type CutSelection,
  type HeldSlice,
  type LocalSelection,
} from './heldSelection';
import {
  clampRange,
  columnFor,
  followSlice,
  linesOf,
  placeForSelection,
  sliceAround,
  type TextSelection,
} from './sliceSelection';
import type { LineRange, TextAround } from './textSlice';
import { replaceCut, selectionAtRender, typedChange, type FoldCaret, type ShownText } from './typedChange';
import type { ContentChange } from '../workspace/useTabs';
import type { DisplayModel, ModelForText } from './useDisplayModel';

export type { TextSelection } from './sliceSelection';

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

function localOf(area: HTMLTextAreaElement): LocalSelection {
  return {
    start: area.selectionStart,
    end: area.selectionEnd,
    direction: (area.selectionDirection ?? 'none') as SelectionDirection,
  };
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
  const [wanted, setWanted] = useState<LineRange>(() => sliceAround(lines, drawn));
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
  const shown = useRef<ShownText | null>(null);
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
    return wholeSelection(at, cutSelection.current, localOf(area));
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
      const placed = placeSelection(model, range, startOffset, text, selection);
      keepAside(placed.aside ? selection : null);
      cutSelection.current = placed.cut;
      if (placed.hidden) area.toggleAttribute('data-selection-aside', true);
      ownLocalSelection.current = placed.local;
      area.setSelectionRange(placed.local[0], placed.local[1], selection.direction);
    },
    [areaRef, keepAside],
  );

  /** Moves the slice when the drawn lines, or a selection near them, come close to its edges. */
  const follow = useCallback(
    (selection: TextSelection | null) => {
      if (dragging.current || composing.current) return;
      const { model: m, viewNow: view, slice: s, lines: l, column: c } = current.current;
      const next = followSlice({
        text: m,
        lines: l,
        view: view(),
        slice: s,
        column: c,
        selection,
        pinned: pinned.current,
        aside: asideSelection.current !== null,
        sideScrolled: sideScrolled.current,
      });
      if (next.slice !== s || next.column !== c) {
        pendingSelection.current = selection;
        setWanted(next.slice);
        setColumn(next.column);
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
    const pending = pendingSelection.current;
    pendingSelection.current = null;
    const at = heldAtRender(model.displayLines, slice, column, held.current, area.value);
    if (at.reread && held.current) held.current.text = at.reread;
    const before = shown.current;
    shown.current = { tabId, model };
    const state = { lines, content, model };
    const selection = selectionAtRender(pending, fold, at.differs, state, slice.first, before, tabId);
    if (at.rewrite || selection) write(slice, selection ?? readSelection(), model, column);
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
      if (cut) cutSelection.current = at ? carryCut(cut, at, localOf(area)) : null;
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
    const range = sliceAround(l, linesOf(m, selection));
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

  /** Hands what the element now holds to the tab, as one change. */
  const takeTyped = useCallback(
    (area: HTMLTextAreaElement) => {
      const at = held.current;
      const cut = cutAtInput.current;
      cutAtInput.current = null;
      if (!at) return;
      const state = current.current;
      const typed = area.value;
      if (cut && at.text) {
        if (typed === at.text.text) return;
        // A change typed over a selection the window showed cut replaces the whole selection.
        const replaced = replaceCut(state, cut, at.text.text, typed);
        keepAside(null);
        cutSelection.current = null;
        // The element's text is no window of the new lines; the next render writes one.
        held.current = { ...at, text: null };
        selectAfterChange(replaced.caret);
        state.handleContentChange(replaced.text);
        return;
      }
      const caret = area.selectionStart === area.selectionEnd ? area.selectionEnd : undefined;
      const next = typedChange(state, at, state.slice, typed, caret, kept.current);
      if (!next) return;
      const sameSlice = next.slice === state.slice;
      keepAside(null);
      cutSelection.current = null;
      ownLocalSelection.current = null;
      if (!sameSlice) setWanted(next.slice);
      kept.current = next.kept;
      held.current = { ...at, end: next.slice.end, text: next.held };
      modelAhead.current = { lines: next.lines, model: next.model };
      // The element already shows the change: while it shows exactly the page's text of its lines
      // and the slice stays, nothing on the page needs it before the next frame, so a burst of
      // keys renders once a frame. Otherwise the page renders now and rewrites the element.
      const untilFrame = next.held !== null && sameSlice;
      // Nothing is rewritten until the next frame, so no caret is carried over a fold into it.
      foldCaret.current = untilFrame ? null : next.foldCaret;
      if (untilFrame && shown.current) shown.current = { ...shown.current, model: next.model };
      const change = { fromLines: state.lines, change: next.change };
      current.current = {
        ...state,
        lines: next.lines,
        content: next.content,
        model: next.model,
        slice: next.slice,
      };
      state.handleContentChange(next.content, next.lines, change, untilFrame);
    },
    [current, modelAhead, keepAside, selectAfterChange],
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
      const { model: m, slice: s, lines: l, viewNow: view, column: c } = current.current;
      const place = { text: m, lines: l, view, slice: s, column: c };
      const placed = placeForSelection(place, { start, end, direction }, held.current !== null);
      if ('asIs' in placed) {
        write(s, placed.selection, m, c);
        return;
      }
      pinned.current = true;
      pendingSelection.current = placed.selection;
      setWanted(placed.slice);
      setColumn(placed.column);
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
