import { useEffect, type MutableRefObject } from 'react';
import { pickActiveTab, type DocumentTab } from './documentTab';

/** Saves one tab; true when it was written, false when cancelled or failed. */
export type SaveTab = (tab: DocumentTab) => Promise<boolean>;

/** Ctrl+S or Cmd+S, by exact key value: with Shift held the value is "S" and the press is not a save. */
export function isSavePress(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && event.key === 's';
}

/**
 * The page-wide save key, fixed to Ctrl/Cmd+S whatever the shortcut table says. The text area has
 * its own save key and sees the press first; when it handled the press it prevented the
 * default, and this listener then gives way, so one press never starts two saves.
 */
export function addSaveKeyListener(
  target: Document,
  saveFileRef: MutableRefObject<SaveTab | null>,
  tabsRef: MutableRefObject<DocumentTab[]>,
  activeTabIdRef: MutableRefObject<number>,
): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isSavePress(event) || event.defaultPrevented) return;
    event.preventDefault();
    const tab = pickActiveTab(tabsRef.current, activeTabIdRef.current);
    const save = saveFileRef.current;
    if (tab && save) void save(tab);
  };
  target.addEventListener('keydown', onKeyDown);
  return () => target.removeEventListener('keydown', onKeyDown);
}

export function useSaveKey(
  saveFileRef: MutableRefObject<SaveTab | null>,
  tabsRef: MutableRefObject<DocumentTab[]>,
  activeTabIdRef: MutableRefObject<number>,
): void {
  useEffect(
    () => addSaveKeyListener(document, saveFileRef, tabsRef, activeTabIdRef),
    [saveFileRef, tabsRef, activeTabIdRef],
  );
}
