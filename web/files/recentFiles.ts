// The recent-files list: newest first, at most ten entries, each either a file on disk (`path`) or
// a text kept by itself (`content`).

export interface RecentFile {
  name: string;
  path?: string;
  content?: string;
  timestamp: number;
}

export const RECENT_FILES_KEY = 'quillmere-recent-files';
export const MAX_RECENT_FILES = 10;

function isRecentFile(value: unknown): value is RecentFile {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Record<string, unknown>;
  return typeof entry.name === 'string';
}

export function hasPath(entry: RecentFile): entry is RecentFile & { path: string } {
  return typeof entry.path === 'string';
}

/** The stored list; a missing key, unreadable storage or text that does not parse give an empty list. */
export function readRecentFiles(storage: Storage): RecentFile[] {
  try {
    const raw = storage.getItem(RECENT_FILES_KEY);
    if (raw === null) return [];
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter(isRecentFile) : [];
  } catch {
    return [];
  }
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
