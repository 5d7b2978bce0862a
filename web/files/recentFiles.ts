// The recent-files list: newest first, at most ten entries, each either a file on disk (`path`) or
// a text kept by itself (`content`).

import { asRecord, readStoredList } from '../workspace/storage';

export interface RecentFile {
  name: string;
  path?: string;
  content?: string;
  timestamp: number;
}

export const RECENT_FILES_KEY = 'quillmere-recent-files';
export const MAX_RECENT_FILES = 10;

const optionalText = (value: unknown) => value === undefined || typeof value === 'string';

/**
 * A stored entry as the page can use it, or undefined. Every field the menu and the opener read
 * must have its type: a path or a text of another type would reach a tab's content or a host
 * call; a missing or damaged time sorts as the oldest.
 */
export function toRecentFile(value: unknown): RecentFile | undefined {
  const entry = asRecord(value);
  if (!entry || typeof entry.name !== 'string' || !optionalText(entry.path) || !optionalText(entry.content))
    return undefined;
  const timestamp =
    typeof entry.timestamp === 'number' && Number.isFinite(entry.timestamp) ? entry.timestamp : 0;
  const file: RecentFile = { name: entry.name, timestamp };
  if (typeof entry.path === 'string') file.path = entry.path;
  if (typeof entry.content === 'string') file.content = entry.content;
  return file;
}

export function hasPath(entry: RecentFile): entry is RecentFile & { path: string } {
  return typeof entry.path === 'string';
}

/** The stored list, entry by entry; a missing key, unreadable storage or damaged text give an empty list. */
export function readRecentFiles(): RecentFile[] {
  return readStoredList(RECENT_FILES_KEY, toRecentFile).slice(0, MAX_RECENT_FILES);
}

/**
 * The list after recording a file: the first entry it matches (same path, or, for an entry without
 * a path, the same name) is dropped, the new entry goes first and the list is cut to its limit.
 */
export function withRecentFile(
  list: readonly RecentFile[],
  name: string,
  content: string,
  path: string | null,
  now: number,
): RecentFile[] {
  const matches = (entry: RecentFile) =>
    hasPath(entry) ? path !== null && entry.path === path : entry.name === name;
  const index = list.findIndex(matches);
  const rest = index < 0 ? [...list] : [...list.slice(0, index), ...list.slice(index + 1)];
  const entry: RecentFile =
    path !== null ? { name, path, timestamp: now } : { name, content, timestamp: now };
  return [entry, ...rest].slice(0, MAX_RECENT_FILES);
}
