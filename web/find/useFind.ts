import { useEffect, useMemo, useState, type MutableRefObject } from 'react';
import type { EditorTextHandle } from '../editor/editorTextHandle';
import type { ElementsByTab } from '../editor/useEditorSlice';
import { useLatest } from '../workspace/useLatest';
import { useStoreSelector } from '../workspace/store';
import { activeTabOf, type TabStore } from '../workspace/tabStore';
import { createFindController, type FindController, type FindDeps, type FindState } from './findController';
import { createPageRegexSearcher, type RegexSearcher } from './regexSearcher';
import { findCommands } from './findCommands';
import { useRegisteredCommands } from '../commands/registry';

export interface FindSlice {
  /** The bar's state and operations; its values change on every key, so they live in its store. */
  findController: FindController;
  openFind: (withReplace?: boolean) => void;
  closeFind: () => void;
}

export interface FindInput {
  tabStore: TabStore;
  editorRefs: MutableRefObject<ElementsByTab<EditorTextHandle>>;
  editorScrollRefs: MutableRefObject<ElementsByTab<HTMLDivElement>>;
  lineHeightPx: number;
  applyEditToTab: (tabId: number, expectedText: string, newText: string) => boolean;
  showToast: (message: string) => void;
  /** Replaces the worker-backed searcher (tests without workers). */
  searcher?: RegexSearcher;
}

const selectFindOpen = (state: FindState) => state.findOpen;

/** Whether the find bar is open, for controls that show it. */
export function useFindOpen(controller: FindController): boolean {
  return useStoreSelector(controller.store, selectFindOpen);
}

export function useFind(input: FindInput): FindSlice {
  const current = useLatest(input);
  const { tabStore } = input;

  const [controller] = useState(() => {
    const deps: FindDeps = {
      target() {
        const tab = activeTabOf(current.current.tabStore.get());
        if (!tab) return null;
        return { tabId: tab.id, text: tab.content, lines: current.current.tabStore.linesOfTab(tab) };
      },
      editor(tabId) {
        const { tabStore: store, editorRefs } = current.current;
        const handle = editorRefs.current[tabId];
        return activeTabOf(store.get())?.id === tabId && handle?.mounted ? handle : null;
      },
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
  useRegisteredCommands(useMemo(() => findCommands(controller), [controller]));

  // The matches follow the active tab's text; the store is read without re-rendering anything.
  useEffect(() => {
    let last = activeTabOf(tabStore.get());
    return tabStore.subscribe(() => {
      const tab = activeTabOf(tabStore.get());
      if (tab?.id === last?.id && tab?.content === last?.content) return;
      last = tab;
      controller.textChanged();
    });
  }, [tabStore, controller]);

  return useMemo(
    () => ({ findController: controller, openFind: controller.openFind, closeFind: controller.closeFind }),
    [controller],
  );
}
