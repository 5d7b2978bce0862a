// `DocumentAccess` over the page's tab state and the editor's text area handle.

import type { MutableRefObject, SetStateAction } from 'react';
import type { DocumentTab } from '../../workspace/documentTab';
import type { EditorTextHandle } from '../editorTextHandle';
import { insertAround } from '../insertAround';
import type { ElementsByTab } from '../useEditorSlice';
import type { DocumentAccess } from './documentAccess';
import { EDIT_REFUSED_TOASTS, editTabById } from './tabEdit';

export interface PageTabs {
  tabsRef: MutableRefObject<DocumentTab[]>;
  activeTabIdRef: MutableRefObject<number>;
  setTabs: (update: SetStateAction<DocumentTab[]>) => void;
  editorRefs: MutableRefObject<ElementsByTab<EditorTextHandle>>;
  showToast: (message: string) => void;
}

export function pageDocumentAccess(page: PageTabs): DocumentAccess {
  const tabOf = (id: number) => page.tabsRef.current.find((tab) => tab.id === id);
  // The text area of the active tab while the editing view shows it.
  const shownArea = () => {
    const handle = page.editorRefs.current[page.activeTabIdRef.current];
    return handle?.element ? handle : null;
  };
  const access: DocumentAccess = {
    activeTabId: () => (tabOf(page.activeTabIdRef.current) ? page.activeTabIdRef.current : null),
    tabText: (id) => tabOf(id)?.content,
    tabReadOnly: (id) => tabOf(id)?.readOnly ?? false,
    applyEditToTab(tabId, expectedText, newText) {
      const result = editTabById(page.tabsRef.current, tabId, expectedText, newText);
      if (result.refusal) {
        page.showToast(EDIT_REFUSED_TOASTS[result.refusal]);
        return false;
      }
      // The ref runs ahead of the next render, so a second result in the same turn sees this one.
      page.tabsRef.current = [...result.tabs];
      page.setTabs(page.tabsRef.current);
      return true;
    },
    editorSelection() {
      const area = shownArea();
      return area ? { value: area.value, start: area.selectionStart, end: area.selectionEnd } : null;
    },
    insert(before, after = '') {
      const area = shownArea();
      const tabId = access.activeTabId();
      if (!area || tabId === null) return;
      const text = access.tabText(tabId) ?? '';
      const result = insertAround(area.value, area.selectionStart, area.selectionEnd, text, before, after);
      if (!access.applyEditToTab(tabId, text, result.text)) return;
      requestAnimationFrame(() => {
        const shown = shownArea();
        if (!shown) return;
        shown.focus();
        shown.setSelectionRange(result.caret, result.caret);
      });
    },
    showToast: (message) => page.showToast(message),
  };
  return access;
}
