/**
 * The editor's text area as the rest of the page uses it. The element holds only a slice of the
 * display text; this handle speaks in offsets of the whole display text and brings the lines it
 * is asked to select into the slice.
 */
export interface EditorTextHandle {
  /**
   * Whether the text area is on the page. While it is not (reading mode, a read-only tab), the
   * selection calls and `focus` do nothing and callers should start no edit through the handle.
   */
  readonly mounted: boolean;
  /** The text area element (its own value is a slice). */
  readonly element: HTMLTextAreaElement | null;
  /** The whole display text. */
  readonly value: string;
  readonly selectionStart: number;
  readonly selectionEnd: number;
  readonly selectionDirection: SelectionDirection;
  setSelectionRange(start: number, end: number, direction?: SelectionDirection): void;
  focus(): void;
  /** Selects the whole display text. */
  select(): void;
  /**
   * Selects display offsets of the text that an edit made in the same event is about to give the
   * tab; written together with that text, so a key pressed right after acts from there.
   */
  selectAfterChange(start: number, end?: number): void;
}

export type SelectionDirection = 'forward' | 'backward' | 'none';
