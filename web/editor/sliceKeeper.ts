// Keeps the text area holding the right slice of the display text and turns its changes into
// changes of the whole document.
//
// The slice always holds the lines in view and their overscan (less of it for lines thousands of
// characters long). It also holds the selection while the view is at or
// near it, however many lines it spans; a selection the user scrolled away from is kept aside in
// whole-text offsets and written back into the text area the moment the user acts on it with a
// key, so typing, moving the caret and copying always start from the user's own selection.
//
// One keeper lives as long as its editor. It owns what the element holds and what the user is
// doing to it (dragging, composing, scrolling sideways); the page hands it each render's text and
// the element's events, and renders the slice and window of columns it asks for.

import { columnForScroll, holdLines, holdsColumns, type HeldText } from './columnWindow';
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

/** The text and window of a render; between renders, the text a typed change made: keys typed
 * within one frame each start from the one before. */
export interface SliceState {
  /** The real lines and text of the active tab. */
  lines: string[];
  content: string;
  model: DisplayModel;
  /**
   * The lines in view with their overscan, read from the scroll container at the moment of the
   * call. The drawn lines follow scrolling a frame later; a slice chosen from them in that frame
   * would be taken back to where the view was, away from a caret that a key just moved.
   */
  viewNow: () => LineRange;
  /** The lines the element holds, and the first column of its window. */
  slice: LineRange;
  column: number;
  handleContentChange: ContentChange;
  /** The active tab: a selection kept for one tab never carries over to another. */
  tabId: number | undefined;
}

/** The renders the keeper asks of the page. */
export interface SliceRequests {
  /** Render the element holding lines [range). */
  slice(range: LineRange): void;
  /** Render the window of columns from `column`. */
  column(column: number): void;
}

export interface TextNow {
  lines: string[];
  content: string;
  model: DisplayModel;
  /** The first column of the window of columns the element holds, or null when it holds whole
   * lines. */
  column: number | null;
}

/** The first column of the window the element shows: null while it holds whole lines. */
export function shownColumn(model: DisplayModel, slice: LineRange, column: number): number | null {
  return holdsColumns(model.displayLines, slice) ? column : null;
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

export class SliceKeeper {
  readonly handle: EditorTextHandle;
  private state: SliceState;
  private readonly requests: SliceRequests;
  private area: () => HTMLTextAreaElement | null = () => null;
  private modelAhead: (ahead: ModelForText) => void = () => {};

  /** What the element holds right now. */
  private held: HeldSlice | null = null;
  /** A selection the page set, written with the next render. */
  private pending: TextSelection | null = null;
  private aside: TextSelection | null = null;
  /** The element-local selection the keeper set last, so its own change is not taken as the user's. */
  private ownLocal: [number, number] | null = null;
  private foldCaret: FoldCaret | null = null;
  private cut: CutSelection | null = null;
  /** The cut selection a change in progress replaces, taken when the change began. */
  private cutAtInput: CutSelection | null = null;
  private kept: TextAround | null = null;
  /** The text the element was last brought up to, and for which tab. */
  private shown: ShownText | null = null;
  private dragging = false;
  private composing = false;
  /** Set while the window follows a view the user scrolled sideways, away from the caret; a key,
   * a click or a change of the selection gives the window back to the caret. */
  private sideScrolled = false;
  /** Set when a selection was put into the element for the user to act on: the slice keeps it
   * until the view moves, even while the view is still elsewhere. */
  private pinned = false;

  constructor(requests: SliceRequests, first: SliceState) {
    this.requests = requests;
    this.state = first;
    this.handle = this.textHandle();
  }

  /** Joins the keeper to its text area, read each time it is used (it is gone once the editor
   * leaves the page), and to where the display model of a typed change's lines goes ahead of it. */
  readonly connect = (area: () => HTMLTextAreaElement | null, modelAhead: (ahead: ModelForText) => void) => {
    this.area = area;
    this.modelAhead = modelAhead;
  };

  /** Keeps a selection aside, or none. While one is kept, the element's own caret, parked at the
   * start of the slice, is hidden: the user's caret is out of view, as in any scrolled text. */
  private keepAside(selection: TextSelection | null) {
    this.aside = selection;
    this.area()?.toggleAttribute('data-selection-aside', selection !== null);
  }

  /** The selection in whole-text offsets: the one kept aside, else the element's. */
  private readSelection(): TextSelection | null {
    if (this.aside) return this.aside;
    const area = this.area();
    const at = this.held;
    if (!area || !at) return null;
    return wholeSelection(at, this.cut, localOf(area));
  }

  /** Puts lines [range) of the display text into the element and selects `selection` there,
   * or keeps the selection aside when it lies outside the slice. */
  private write(range: LineRange, selection: TextSelection | null, model: DisplayModel, column: number) {
    const area = this.area();
    if (!area) return;
    const startOffset = model.lineStarts[range.first];
    const text = holdLines(model.displayLines, range, column);
    const before = this.held?.text;
    // Checked apart from the value: a window moved along a repeating text can hold the same.
    const shift = before ? text.column - before.column : 0;
    const scrolled = shift !== 0 ? area.scrollLeft : 0;
    if (area.value !== text.text) area.value = text.text;
    if (shift !== 0) keepInView(area, scrolled, shift, text);
    this.held = { first: range.first, end: range.end, startOffset, text };
    this.cut = null;
    if (!selection) return;
    const placed = placeSelection(model, range, startOffset, text, selection);
    this.keepAside(placed.aside ? selection : null);
    this.cut = placed.cut;
    if (placed.hidden) area.toggleAttribute('data-selection-aside', true);
    this.ownLocal = placed.local;
    area.setSelectionRange(placed.local[0], placed.local[1], selection.direction);
  }

  /** Moves the slice when the drawn lines, or a selection near them, come close to its edges. */
  private follow(selection: TextSelection | null) {
    if (this.dragging || this.composing) return;
    const { model, viewNow, slice, lines, column } = this.state;
    const next = followSlice({
      text: model,
      lines,
      view: viewNow(),
      slice,
      column,
      selection,
      pinned: this.pinned,
      aside: this.aside !== null,
      sideScrolled: this.sideScrolled,
    });
    if (next.slice !== slice || next.column !== column) {
      this.pending = selection;
      this.requests.slice(next.slice);
      this.requests.column(next.column);
    }
  }

  /** Another tab came into the editor: nothing kept for the last one carries over. */
  readonly forgetSelection = () => {
    this.keepAside(null);
    this.pending = null;
    this.pinned = false;
  };

  /** A render committed `state`: the element is brought up to it, and the slice follows the view. */
  readonly rendered = (state: SliceState) => {
    this.state = state;
    const area = this.area();
    // Rewriting the element under an open composition would end it: the slice waits until the
    // committed text is taken.
    if (!area || this.composing) return;
    const { lines, content, model, slice, column, tabId } = state;
    const fold = this.foldCaret;
    this.foldCaret = null;
    const pending = this.pending;
    this.pending = null;
    const at = heldAtRender(model.displayLines, slice, column, this.held, area.value);
    if (at.reread && this.held) this.held.text = at.reread;
    const before = this.shown;
    this.shown = { tabId, model };
    const text = { lines, content, model };
    const selection = selectionAtRender(pending, fold, at.differs, text, slice.first, before, tabId);
    if (at.rewrite || selection) this.write(slice, selection ?? this.readSelection(), model, column);
    this.follow(this.readSelection());
  };

  /** The document's selection changed; only a change the user made in the element counts. */
  readonly selectionChanged = () => {
    const area = this.area();
    if (!area || area.ownerDocument.activeElement !== area) return;
    const own = this.ownLocal;
    if (own && own[0] === area.selectionStart && own[1] === area.selectionEnd) return;
    // A selection the page set is about to be written with the next render (focusing the text
    // area first reports the element's old one); the element's is stale until then.
    if (this.pending) return;
    // The user moved the selection inside the element: nothing is kept aside any more.
    this.ownLocal = null;
    this.sideScrolled = false;
    const cut = this.cut;
    const at = this.held;
    if (cut) this.cut = at ? carryCut(cut, at, localOf(area)) : null;
    this.keepAside(null);
    this.follow(this.readSelection());
  };

  /** A change is about to be typed: remembers whether it goes over a selection the window cut. */
  readonly beforeInput = () => {
    const area = this.area();
    const cut = this.cut;
    if (!area || !cut || this.cutAtInput) return;
    if (cut.local[0] === area.selectionStart && cut.local[1] === area.selectionEnd) this.cutAtInput = cut;
  };

  readonly mouseDown = () => {
    this.dragging = true;
    this.sideScrolled = false;
    this.ownLocal = null;
    this.cut = null;
    this.keepAside(null);
  };

  readonly mouseUp = () => {
    if (!this.dragging) return;
    this.dragging = false;
    this.follow(this.readSelection());
  };

  readonly compositionStart = () => {
    this.composing = true;
  };

  readonly compositionEnd = () => {
    this.composing = false;
    const area = this.area();
    if (area) this.takeTyped(area);
    this.follow(this.readSelection());
  };

  readonly onChange = (event: { currentTarget: HTMLTextAreaElement }) => {
    // While an input method composes, the element holds its pre-edit text; the document takes
    // the committed text once, when the composition ends.
    if (this.composing) return;
    this.takeTyped(event.currentTarget);
  };

  /** The view scrolled: the slice follows the view again. */
  readonly viewScrolled = () => {
    this.pinned = false;
  };

  /** The text area scrolled its lines sideways: the window of columns follows the view. */
  readonly sideScroll = () => {
    const area = this.area();
    const text = this.held?.text;
    if (!area || !text?.windowed || this.composing || this.dragging) return;
    const perColumn = columnWidth(area, text);
    if (perColumn === 0) return;
    const { model, slice } = this.state;
    const next = columnForScroll(
      text,
      model.displayLines,
      slice,
      area.scrollLeft,
      area.clientWidth,
      perColumn,
    );
    if (next === text.column) return;
    this.sideScrolled = true;
    this.requests.column(next);
  };

  /** Writes a selection kept aside back into the text area; call before a key or a paste acts
   * (a paste from a menu comes without a key). */
  readonly attachSelection = () => {
    if (this.sideScrolled) {
      // The view was scrolled sideways away from the caret: the window goes back to it first.
      this.sideScrolled = false;
      const { model, slice, column } = this.state;
      const caret = this.aside ? null : this.readSelection();
      const nextColumn = caret ? columnFor(model, slice, caret, column) : column;
      if (caret && nextColumn !== column) {
        this.write(slice, caret, model, nextColumn);
        this.requests.column(nextColumn);
      }
    }
    const selection = this.aside;
    if (!selection) return;
    this.pinned = true;
    const { model, lines, column } = this.state;
    const range = sliceAround(lines, linesOf(model, selection));
    const nextColumn = columnFor(model, range, selection, column);
    this.write(range, selection, model, nextColumn);
    this.requests.slice(range);
    this.requests.column(nextColumn);
  };

  /**
   * Selects display offsets of the text that a change made in the same event is about to give
   * the tab. The selection is written together with that text, in the same render, so a key
   * pressed right after the change moves the caret from here and is not undone by a late write.
   */
  readonly selectAfterChange = (start: number, end = start) => {
    this.keepAside(null);
    this.pinned = true;
    this.pending = { start, end, direction: 'none' };
  };

  /** The text as the element shows it now, for handlers of events: keys typed in this frame may
   * not have been rendered yet. */
  readonly now = (): TextNow => {
    const { lines, content, model, slice, column } = this.state;
    return { lines, content, model, column: shownColumn(model, slice, column) };
  };

  /** Hands what the element now holds to the tab, as one change. */
  private takeTyped(area: HTMLTextAreaElement) {
    const at = this.held;
    const cut = this.cutAtInput;
    this.cutAtInput = null;
    if (!at) return;
    const state = this.state;
    const typed = area.value;
    if (cut && at.text) {
      if (typed === at.text.text) return;
      // A change typed over a selection the window showed cut replaces the whole selection.
      const replaced = replaceCut(state, cut, at.text.text, typed);
      this.keepAside(null);
      this.cut = null;
      // The element's text is no window of the new lines; the next render writes one.
      this.held = { ...at, text: null };
      this.selectAfterChange(replaced.caret);
      state.handleContentChange(replaced.text);
      return;
    }
    const caret = area.selectionStart === area.selectionEnd ? area.selectionEnd : undefined;
    const next = typedChange(state, at, state.slice, typed, caret, this.kept);
    if (!next) return;
    const sameSlice = next.slice === state.slice;
    this.keepAside(null);
    this.cut = null;
    this.ownLocal = null;
    if (!sameSlice) this.requests.slice(next.slice);
    this.kept = next.kept;
    this.held = { ...at, end: next.slice.end, text: next.held };
    this.modelAhead({ lines: next.lines, model: next.model });
    // The element already shows the change: while it shows exactly the page's text of its lines
    // and the slice stays, nothing on the page needs it before the next frame, so a burst of
    // keys renders once a frame. Otherwise the page renders now and rewrites the element.
    const untilFrame = next.held !== null && sameSlice;
    // Nothing is rewritten until the next frame, so no caret is carried over a fold into it.
    this.foldCaret = untilFrame ? null : next.foldCaret;
    if (untilFrame && this.shown) this.shown = { ...this.shown, model: next.model };
    const change = { fromLines: state.lines, change: next.change };
    this.state = { ...state, lines: next.lines, content: next.content, model: next.model, slice: next.slice };
    state.handleContentChange(next.content, next.lines, change, untilFrame);
  }

  /** The element as the rest of the page uses it: offsets of the whole display text. */
  private textHandle(): EditorTextHandle {
    // A handle kept by a long-lived caller outlives the text area (reading mode, a read-only tab):
    // operations started then do nothing rather than move a selection nobody sees.
    const mounted = () => this.area()?.isConnected === true;
    const setSelectionRange = (start: number, end: number, direction: SelectionDirection = 'none') => {
      if (!mounted()) return;
      const { model, slice, lines, viewNow, column } = this.state;
      const place = { text: model, lines, view: viewNow, slice, column };
      const placed = placeForSelection(place, { start, end, direction }, this.held !== null);
      if ('asIs' in placed) {
        this.write(slice, placed.selection, model, column);
        return;
      }
      this.pinned = true;
      this.pending = placed.selection;
      this.requests.slice(placed.slice);
      this.requests.column(placed.column);
    };
    const keeper = this;
    return {
      get element() {
        return keeper.area();
      },
      get value() {
        return keeper.state.model.displayText;
      },
      get selectionStart() {
        return keeper.readSelection()?.start ?? 0;
      },
      get selectionEnd() {
        return keeper.readSelection()?.end ?? 0;
      },
      get selectionDirection() {
        return keeper.readSelection()?.direction ?? 'none';
      },
      get mounted() {
        return mounted();
      },
      setSelectionRange,
      focus: () => {
        if (mounted()) this.area()?.focus();
      },
      select: () => setSelectionRange(0, this.state.model.displayText.length),
      selectAfterChange: this.selectAfterChange,
    };
  }
}
