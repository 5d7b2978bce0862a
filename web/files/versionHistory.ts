// Versions of each open tab's text, taken at every autosave and kept in memory only.
import { createStore, type Store } from '../workspace/store';

export interface VersionEntry {
  id: number;
  content: string;
  timestamp: number;
}

export const VERSION_LIMIT = 20;

export type VersionMap = ReadonlyMap<number, readonly VersionEntry[]>;

export const NO_VERSIONS: readonly VersionEntry[] = [];

export function createVersionStore(): Store<VersionMap> {
  return createStore<VersionMap>(new Map());
}

/**
 * Appends a version of a tab's text, oldest first, keeping the newest VERSION_LIMIT. Equal texts
 * are kept apart: each autosave is a point the user may want to return to. An id taken in the same
 * millisecond as the previous one is moved on, so a restore always finds the entry clicked.
 */
export function withVersion(map: VersionMap, tabId: number, content: string, now: number): VersionMap {
  if (!content) return map;
  const list = map.get(tabId) ?? NO_VERSIONS;
  const last = list[list.length - 1];
  const id = last && last.id >= now ? last.id + 1 : now;
  const next = [...list, { id, content, timestamp: now }].slice(-VERSION_LIMIT);
  const copy = new Map(map);
  copy.set(tabId, next);
  return copy;
}

export function withoutTab(map: VersionMap, tabId: number): VersionMap {
  if (!map.has(tabId)) return map;
  const copy = new Map(map);
  copy.delete(tabId);
  return copy;
}

export function findVersion(map: VersionMap, tabId: number, versionId: number): VersionEntry | undefined {
  return map.get(tabId)?.find((entry) => entry.id === versionId);
}
