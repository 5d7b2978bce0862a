import { removeStoredWithPrefix } from '../workspace/storage';
import { STORED_VERSIONS_PREFIX } from '../workspace/settingsSchema';

/**
 * Removes the version lists that earlier releases kept in storage; versions now live in memory
 * only. Storage that refuses access skips the clean-up: the leftovers are harmless.
 */
export function removeStoredVersions(): void {
  removeStoredWithPrefix(STORED_VERSIONS_PREFIX);
}
