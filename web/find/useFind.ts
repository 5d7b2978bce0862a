import { useEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import type { EditorTextHandle } from '../editor/editorTextHandle';
import { mountedEditor } from '../editor/mountedEditor';
import type { ApplyEditToTab } from '../editor/useEditing';
import type { ElementsByTab } from '../editor/useEditorSlice';
import type { DocumentTab } from '../workspace/documentTab';
import { createFindController, type FindController, type FindDeps } from './findController';
import { createPageRegexSearcher, type RegexSearcher } from './regexSearcher';
import { useStoreValue } from './smallStore';

export interface FindSlice {
  /** The bar's state and operations; its values change on every key, so they live in its store. */
  findController: FindController;
  findOpen: boolean;
  openFind: (withReplace?: boolean) => void;
  closeFind: () => void;
}

export interface FindInput {
  activeTab: DocumentTab | undefined;
  activeTabId: number;
  lines: string[];
  editorRefs: MutableRefObject<ElementsByTab<EditorTextHandle>>;
  editorScrollRefs: MutableRefObject<ElementsByTab<HTMLDivElement>>;
  lineHeightPx: number;
  applyEditToTab: ApplyEditToTab;
  showToast: (message: string) => void;
  /** Replaces the worker-backed searcher (tests without workers). */
  searcher?: RegexSearcher;
}

export function useFind(input: FindInput): FindSlice {
  const current = useRef(input);
  current.current = input;

  const [controller] = useState(() => {
    const deps: FindDeps = {
      target() {
        const { activeTab, lines } = current.current;
        return activeTab ? { tabId: activeTab.id, text: activeTab.content, lines } : null;
      },
      editor: (tabId) => mountedEditor(current.current.editorRefs, tabId, current.current.activeTabId),
      scroller: (tabId) => current.current.editorScrollRefs.current[tabId] ?? null,
      lineHeight: () => current.current.lineHeightPx,
      applyEdit: (tabId, expected, next) => current.current.applyEditToTab(tabId, expected, next),
      showToast: (message) => current.current.showToast(message),
      nextFrame: (callback) => requestAnimationFrame(() => callback()),
      searchField: () => document.querySelector<HTMLInputElement>('[data-find-input]'),
    };
    return createFindController(deps, input.searcher ?? createPageRegexSearcher());
  });
  useEffect(() => () => controller.dispose(), [controller]);

  const { activeTabId, lines } = input;
  useEffect(() => controller.textChanged(), [controller, activeTabId, lines]);

  const findOpen = useStoreValue(controller.store, (s) => s.findOpen);
  return useMemo(
    () => ({
      findController: controller,
      findOpen,
      openFind: controller.openFind,
      closeFind: controller.closeFind,
    }),
    [controller, findOpen],
  );
}
