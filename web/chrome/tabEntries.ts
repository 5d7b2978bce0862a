import { useRef } from 'react';
import { checkTabUnsaved, type DocumentTab } from '../workspace/documentTab';
import { UNTITLED_FILE_NAME } from '../workspace/useTabs';
import type { TabEntry } from './TabBar';

/**
 * The tab bar's entries for a tab list. An entry keeps its object while its label and unsaved
 * mark stay the same, and the list keeps its array while every entry does, so typing in a tab
 * changes nothing here except on the edit that makes the tab unsaved (or saved again).
 */
export function nextTabEntries(
  previous: readonly TabEntry[],
  tabs: readonly DocumentTab[],
): readonly TabEntry[] {
  const byId = new Map(previous.map((entry) => [entry.id, entry]));
  let changed = previous.length !== tabs.length;
  const entries = tabs.map((tab, index) => {
    const label = tab.currentFile || UNTITLED_FILE_NAME;
    const unsaved = checkTabUnsaved(tab);
    const known = byId.get(tab.id);
    const entry =
      known && known.label === label && known.unsaved === unsaved ? known : { id: tab.id, label, unsaved };
    if (entry !== previous[index]) changed = true;
    return entry;
  });
  return changed ? entries : previous;
}

export function useTabEntries(tabs: readonly DocumentTab[]): readonly TabEntry[] {
  const entries = useRef<readonly TabEntry[]>([]);
  entries.current = nextTabEntries(entries.current, tabs);
  return entries.current;
}
