// The writer for the lists the page persists (recent files, snippets, favourites, drafts).

function isQuotaError(error: unknown): boolean {
  if (!(error instanceof DOMException)) return false;
  // Older engines report the quota through legacy codes instead of the name.
  return error.name === 'QuotaExceededError' || error.code === 22 || error.code === 1014;
}

/**
 * Stores `value` as JSON under `key`. When the quota is exhausted the key's old value is removed
 * to make room and the write is tried once more. Never throws: failures only reach the console,
 * and the key then holds its old value (or nothing, after the removal).
 */
export function SafeStorageWrite(key: string, value: unknown): void {
  let text = '';
  try {
    text = JSON.stringify(value);
    window.localStorage.setItem(key, text);
    return;
  } catch (error) {
    if (!isQuotaError(error)) {
      console.warn('localStorage 写入失败:', key, error);
      return;
    }
  }
  try {
    window.localStorage.removeItem(key);
    window.localStorage.setItem(key, text);
  } catch {
    console.warn('localStorage 配额已满，已跳过保存:', key);
  }
}
