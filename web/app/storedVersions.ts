import { STORED_VERSIONS_PREFIX } from '../workspace/settingsSchema';

/**
 * Removes the version lists that earlier releases kept in storage; versions now live in memory
 * only. Storage that refuses access skips the clean-up: the leftovers are harmless.
 */
export function removeStoredVersions(storage: Storage = window.localStorage): void {
  try {
    const keys: string[] = [];
    for (let i = 0; i < storage.length; i += 1) {
      const key = storage.key(i);
      if (key !== null && key.startsWith(STORED_VERSIONS_PREFIX)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
  } catch {
    // Nothing to report: the clean-up is retried on the next start.
  }
}
