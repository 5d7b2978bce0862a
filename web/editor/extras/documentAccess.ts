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
  showToast(message: string): void;
}

export const READ_ONLY_TOAST = '只读标签不可编辑';

/** The 0-based line of the caret, or the last line of the active text when no editor is shown. */
export function caretLine(access: DocumentAccess, tabId: number): number {
  const selection = access.editorSelection();
  if (selection) {
    let line = 0;
    for (let i = 0; i < selection.start; i++) if (selection.value.charCodeAt(i) === 10) line++;
    return line;
  }
  const text = access.tabText(tabId) ?? '';
  return Math.max(0, text.split('\n').length - 1);
}
