// What the editor extras need from the rest of the page: the tabs by id, the one way to change a
// tab's text from an asynchronous result, the shown text area, the insertion command and the
// toast. Results that arrive after a dialog or a formatter run are written through
// `applyEditToTab`, which lands them only in the tab they started from and only while it still
// holds the text they were computed from.

export interface EditorSelection {
  /** The text area's display text (image lines folded). */
  value: string;
  start: number;
  end: number;
}

export interface DocumentAccess {
  activeTabId(): number | null;
  /** The tab's current text, or undefined when it is closed. */
  tabText(tabId: number): string | undefined;
  tabReadOnly(tabId: number): boolean;
  /** One undo step in that tab if it exists, is editable and still holds `expectedText`. */
  applyEditToTab(tabId: number, expectedText: string, newText: string): boolean;
  /** The shown text area of the active tab, or null while none is shown. */
  editorSelection(): EditorSelection | null;
  /** Wraps the active text area's selection (the editor's insertion command). */
  insert(before: string, after?: string): void;
  /** The caret's 0-based line; the last line of the active text while no text area is shown. */
  caretLine(): number;
  showToast(message: string): void;
}

export const READ_ONLY_TOAST = '只读标签不可编辑';
