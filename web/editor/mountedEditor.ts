import type { MutableRefObject } from 'react';
import type { EditorTextHandle } from './editorTextHandle';
import type { ElementsByTab } from './useEditorSlice';

/**
 * The text area of a tab while it is on the page and shows that tab. Entries in the map outlive
 * the editing view (reading mode and read-only tabs unmount it) and all point at the one text
 * area, so an entry alone says neither.
 */
export function mountedEditor(
  refs: MutableRefObject<ElementsByTab<EditorTextHandle>>,
  tabId: number,
  activeTabId: number,
): EditorTextHandle | null {
  if (tabId !== activeTabId) return null;
  const handle = refs.current[tabId];
  return handle?.element?.isConnected ? handle : null;
}
