// A page's tabs held in memory behind `DocumentAccess`, for tests of the extras: the tab list and
// its by-id edit are the real ones; the text area is a display text with a selection.

import { createTab, type DocumentTab } from '../../../workspace/documentTab';
import { displayLines } from '../../imageRef';
import type { DocumentAccess, EditorSelection } from '../documentAccess';
import { EDIT_REFUSED_TOASTS, editTabById } from '../tabEdit';

export class MemoryWorkspace implements DocumentAccess {
  tabs: readonly DocumentTab[] = [];
  active: number | null = null;
  toasts: string[] = [];
  selection: { start: number; end: number } | null = { start: 0, end: 0 };

  open(content: string, readOnly = false): number {
    const tab = createTab(content, null, readOnly);
    this.tabs = [...this.tabs, tab];
    this.active = tab.id;
    return tab.id;
  }

  tab(id: number): DocumentTab {
    return this.tabs.find((t) => t.id === id)!;
  }

  /** The user's own typing into the active tab. */
  type(text: string): void {
    const id = this.active!;
    this.tabs = editTabById(this.tabs, id, this.tab(id).content, text).tabs;
  }

  close(id: number): void {
    this.tabs = this.tabs.filter((t) => t.id !== id);
    if (this.active === id) this.active = this.tabs[0]?.id ?? null;
  }

  activeTabId(): number | null {
    return this.active;
  }
  tabText(tabId: number): string | undefined {
    return this.tabs.find((t) => t.id === tabId)?.content;
  }
  tabReadOnly(tabId: number): boolean {
    return this.tabs.find((t) => t.id === tabId)?.readOnly ?? false;
  }
  applyEditToTab(tabId: number, expectedText: string, newText: string): boolean {
    const result = editTabById(this.tabs, tabId, expectedText, newText);
    if (result.refusal) {
      this.toasts.push(EDIT_REFUSED_TOASTS[result.refusal]);
      return false;
    }
    this.tabs = result.tabs;
    return true;
  }
  editorSelection(): EditorSelection | null {
    if (this.active === null || !this.selection) return null;
    const value = displayLines(this.tab(this.active).content.split('\n')).join('\n');
    return { value, ...this.selection };
  }
  insert(): void {
    throw new Error('not used by these tests');
  }
  showToast(message: string): void {
    this.toasts.push(message);
  }
}
