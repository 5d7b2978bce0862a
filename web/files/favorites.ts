// Favourites: bookmarked documents with a short snapshot of their text. An entry keeps the full
// path of the file the tab came from, so it re-opens the file as it is now; the snapshot is only
// what is left when that file can no longer be read.
import { asRecord, readStoredList } from '../workspace/storage';
import { UNTITLED_FILE_NAME } from '../workspace/documentTab';

export interface Favorite {
  name: string;
  path: string | null;
  contentSnapshot?: string;
  /** The whole text, as entries of earlier releases carried it; read and matched, never written. */
  content?: string;
  timestamp: number;
}

export const FAVORITES_KEY = 'quillmere-favorites';
export const FAVORITE_LIMIT = 20;
export const SNAPSHOT_LENGTH = 500;

/** The text itself up to SNAPSHOT_LENGTH UTF-16 units, else its start followed by "...". */
export function snapshotOf(text: string): string {
  return text.length <= SNAPSHOT_LENGTH ? text : `${text.slice(0, SNAPSHOT_LENGTH)}...`;
}

function toFavorite(value: unknown): Favorite | undefined {
  const record = asRecord(value);
  if (!record || typeof record.name !== 'string') return undefined;
  const favorite: Favorite = {
    name: record.name,
    path: typeof record.path === 'string' && record.path ? record.path : null,
    timestamp: typeof record.timestamp === 'number' ? record.timestamp : 0,
  };
  if (typeof record.contentSnapshot === 'string') favorite.contentSnapshot = record.contentSnapshot;
  if (typeof record.content === 'string') favorite.content = record.content;
  return favorite;
}

export function readFavorites(): Favorite[] {
  return readStoredList(FAVORITES_KEY, toFavorite).slice(0, FAVORITE_LIMIT);
}

export interface FavoriteSource {
  currentFile: string | null;
  content: string;
  /** The full path of the file the tab was read from or saved to, when there is one. */
  path: string | null;
}

function matches(entry: Favorite, name: string, snapshot: string, text: string): boolean {
  return entry.name === name && (entry.contentSnapshot === snapshot || entry.content === text);
}

/** Adds the document, or removes every entry that matches it; `added` tells which. */
export function toggledFavorites(
  list: readonly Favorite[],
  source: FavoriteSource,
  now: number,
): { list: Favorite[]; added: boolean } {
  const name = source.currentFile || UNTITLED_FILE_NAME;
  const snapshot = snapshotOf(source.content);
  const kept = list.filter((entry) => !matches(entry, name, snapshot, source.content));
  if (kept.length < list.length) return { list: kept, added: false };
  const entry: Favorite = { name, path: source.path, contentSnapshot: snapshot, timestamp: now };
  return { list: [entry, ...list].slice(0, FAVORITE_LIMIT), added: true };
}

/** The text a favourite opens with when its file cannot be read. */
export function fallbackText(entry: Favorite): string {
  return entry.contentSnapshot ?? entry.content ?? '';
}
