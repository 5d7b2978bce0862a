// Guarded access to the page's local storage. Storage can be missing or refuse access (private
// modes, a broken profile); every caller here treats that as "nothing stored" or "not written".

/** The stored text of a key, or null when there is none or storage cannot be read. */
export function readStoredText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/**
 * Writes a setting as plain text. A refused write leaves the old stored value in place; the page
 * keeps working with its in-memory value, so the caller only learns whether it stuck.
 */
export function writeSetting(key: string, text: string): boolean {
  try {
    window.localStorage.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}
