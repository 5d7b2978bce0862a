// `DocumentAccess` over the page's tab store and operations and the editor's text area.

import { activeTabOf } from '../../workspace/tabStore';
import type { TabsSlice } from '../../workspace/useTabs';
import type { EditorSlice } from '../useEditorSlice';
import type { DocumentAccess } from './documentAccess';

type PageTabs = Pick<TabsSlice, 'tabStore' | 'applyEditToTab'>;
type PageEditor = Pick<EditorSlice, 'editorRefs' | 'editorActions'>;

export function pageDocumentAccess(
  tabs: PageTabs,
  editor: PageEditor,
  showToast: (message: string) => void,
): DocumentAccess {
  const tabOf = (id: number) => tabs.tabStore.get().tabs.find((tab) => tab.id === id);
  const activeTabId = () => activeTabOf(tabs.tabStore.get())?.id ?? null;
  return {
    activeTabId,
    tabText: (id) => tabOf(id)?.content,
    tabReadOnly: (id) => tabOf(id)?.readOnly ?? false,
    applyEditToTab: (tabId, expectedText, newText) => tabs.applyEditToTab(tabId, expectedText, newText),
    editorSelection() {
      const id = activeTabId();
      const area = id === null ? undefined : editor.editorRefs.current[id];
      if (!area?.mounted) return null;
      return { value: area.value, start: area.selectionStart, end: area.selectionEnd };
    },
    insert: (before, after = '') => editor.editorActions.current?.insert(before, after),
    showToast,
  };
}
