// `DocumentAccess` over the page's tab store and operations and the editor's text area.

import { activeTabOf } from '../../workspace/tabStore';
import type { TabsSlice } from '../../workspace/useTabs';
import type { EditorSlice } from '../useEditorSlice';
import { caretAnchor, type EditingState } from '../useEditing';
import type { DocumentAccess } from './documentAccess';
import type { PopupAnchor } from './useEditorExtras';

type PageTabs = Pick<TabsSlice, 'tabStore' | 'applyEditToTab'>;
type PageEditor = Pick<EditorSlice, 'editorRefs' | 'editorScrollRefs' | 'lineHeightPx'>;
type PageEditing = Pick<EditingState, 'getCurrentLineIndex'> & {
  slice: Pick<EditingState['slice'], 'handleInsert'>;
};

/** Under the caret's line of the shown text area, for a popover opened without a button. */
export function editorCaretAnchor(tabs: PageTabs, editor: PageEditor): PopupAnchor | null {
  const id = activeTabOf(tabs.tabStore.get())?.id;
  const area = id === undefined ? undefined : editor.editorRefs.current[id];
  if (id === undefined || !area?.mounted) return null;
  return caretAnchor(area, editor.editorScrollRefs.current[id], editor.lineHeightPx);
}

export function pageDocumentAccess(
  tabs: PageTabs,
  editor: PageEditor,
  editing: PageEditing,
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
    insert: (before, after = '') => editing.slice.handleInsert(before, after),
    caretLine: () => editing.getCurrentLineIndex(),
    showToast,
  };
}
