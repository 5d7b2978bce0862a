// The page's real tab operations behind `DocumentAccess`, without rendering, for tests of the
// extras; the text area is the active tab's display text with a selection the test sets.

import type { DocumentTab } from '../../../workspace/documentTab';
import { activeTabOf, createTabStore } from '../../../workspace/tabStore';
import { createTabs, type TabsState } from '../../../workspace/useTabs';
import { displayLines } from '../../imageRef';
import { caretLine } from '../../markdownInsertions';
import type { DocumentAccess, EditorSelection } from '../documentAccess';

export class MemoryWorkspace implements DocumentAccess {
  toasts: string[] = [];
  selection: { start: number; end: number } | null = { start: 0, end: 0 };
  private readonly state: TabsState;

  constructor() {
    this.state = createTabs(createTabStore({ tabs: [], activeTabId: -1 }), (m) => this.toasts.push(m));
  }

  get tabs(): readonly DocumentTab[] {
    return this.state.slice.tabStore.get().tabs;
  }

  open(content: string, readOnly = false): number {
    return this.state.slice.openTab(content, null, readOnly);
  }

  tab(id: number): DocumentTab {
    return this.tabs.find((t) => t.id === id)!;
  }

  /** The user's own typing into the active tab. */
  type(text: string): void {
    this.state.slice.handleContentChange(text);
  }

  close(id: number): void {
    this.state.slice.doCloseTab(id);
  }

  activeTabId(): number | null {
    return activeTabOf(this.state.slice.tabStore.get())?.id ?? null;
  }
  tabText(tabId: number): string | undefined {
    return this.tabs.find((t) => t.id === tabId)?.content;
  }
  tabReadOnly(tabId: number): boolean {
    return this.tabs.find((t) => t.id === tabId)?.readOnly ?? false;
  }
  applyEditToTab(tabId: number, expectedText: string, newText: string): boolean {
    return this.state.slice.applyEditToTab(tabId, expectedText, newText);
  }
  editorSelection(): EditorSelection | null {
    const id = this.activeTabId();
    if (id === null || !this.selection) return null;
    const value = displayLines(this.tab(id).content.split('\n')).join('\n');
    return { value, ...this.selection };
  }
  caretLine(): number {
    const selection = this.editorSelection();
    if (selection) return caretLine(selection.value, selection.start);
    return Math.max(0, (this.tabText(this.activeTabId() ?? -1) ?? '').split('\n').length - 1);
  }
  /** The editor's insertion; a test that needs it sets its own. */
  insert: (before: string, after?: string) => void = () => {
    throw new Error('no editor in this test');
  };
  showToast(message: string): void {
    this.toasts.push(message);
  }
}
