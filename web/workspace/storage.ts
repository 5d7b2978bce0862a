// The page's one way into local storage. Storage can be missing, refuse access (private modes, a
// broken profile) or be full; every function here turns that into "nothing stored" or "not
// written" and never throws, so no stored value can take the page down.
import { STORED_VERSIONS_PREFIX } from './settingsSchema';

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** The stored text of a key, or null when there is none or storage cannot be read. */
export function readStoredText(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/**
 * Writes a text as it is. A refused write leaves the old stored value in place; callers keep
 * working with their in-memory value, so they only learn whether it stuck.
 */
export function writeStoredText(key: string, text: string): boolean {
  try {
    const store = storage();
    if (!store) return false;
    store.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

/** Removes a key; a refusal is only logged (the key is then harmlessly left behind). */
export function removeStored(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch (error) {
    console.warn('localStorage 删除失败:', key, error);
  }
}

/** Removes every key that starts with `prefix`; storage that refuses access skips the clean-up. */
export function removeStoredWithPrefix(prefix: string): void {
  try {
    const store = storage();
    if (!store) return;
    const keys: string[] = [];
    for (let i = 0; i < store.length; i += 1) {
      const key = store.key(i);
      if (key !== null && key.startsWith(prefix)) keys.push(key);
    }
    for (const key of keys) store.removeItem(key);
  } catch {
    // The leftovers are harmless; the clean-up runs again on the next start.
  }
}

function isQuotaError(error: unknown): boolean {
  if (!(error instanceof DOMException)) return false;
  // Older engines report the quota through legacy codes instead of the name.
  return error.name === 'QuotaExceededError' || error.code === 22 || error.code === 1014;
}

/**
 * Stores `value` as JSON under `key` and answers whether it was written. When the quota is
 * exhausted, space that only old releases used (their version lists) is freed and the write is
 * tried once more. The key's old value is never removed to make room: it is often the only good
 * copy (the last draft), so a write that still does not fit leaves it in place. Never throws.
 */
export function SafeStorageWrite(key: string, value: unknown): boolean {
  let text = '';
  try {
    text = JSON.stringify(value);
    if (typeof text !== 'string') throw new TypeError('value has no JSON form');
    window.localStorage.setItem(key, text);
    return true;
  } catch (error) {
    if (!isQuotaError(error)) {
      console.warn('localStorage 写入失败:', key, error);
      return false;
    }
  }
  removeStoredWithPrefix(STORED_VERSIONS_PREFIX);
  try {
    window.localStorage.setItem(key, text);
    return true;
  } catch {
    console.warn('localStorage 配额已满，已跳过保存:', key);
    return false;
  }
}

/**
 * A stored JSON list, checked item by item: text that does not parse, or parses to anything but
 * a list (`null`, `{}`, a number), gives an empty list, and items `toItem` rejects (returns
 * undefined for) are dropped. So a damaged or hand-edited key never reaches the page as a
 * value its code cannot handle.
 */
export function readStoredList<T>(key: string, toItem: (value: unknown) => T | undefined): T[] {
  const text = readStoredText(key);
  if (text === null) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const items: T[] = [];
  for (const value of parsed) {
    const item = toItem(value);
    if (item !== undefined) items.push(item);
  }
  return items;
}

/** The fields of a stored object, or null for anything that is not a plain object. */
export function asRecord(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}
