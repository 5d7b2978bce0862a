// The autosave draft's copy on disk. The desktop program keeps it as one file in its data folder
// and writes it atomically, so a draft it accepted is on disk, whole; the page's storage alone
// may take a write into memory on a full disk and lose it in a crash.
import { call_host, isDesktop, subscribe_event } from '../shell';

export interface DraftHost {
  /** False outside the desktop program: the draft then lives in the page's storage only. */
  available: boolean;
  write(draft: string): Promise<void>;
  /** The stored draft's text, or null when there is none. */
  read(): Promise<string | null>;
  remove(): Promise<void>;
  /**
   * Runs `flush` when the program is about to end (a logout, a shutdown, a closed terminal) and
   * then tells the program it may go; returns the removal of the subscription.
   */
  onEndRequest(flush: () => Promise<void>): Promise<() => void>;
}

export const FLUSH_AUTOSAVE_EVENT = 'flush-autosave';

export const shellDraftHost: DraftHost = {
  available: isDesktop(),
  write: async (draft) => void (await call_host('write_autosave_draft', { draft })),
  read: async () => {
    const text = await call_host('read_autosave_draft');
    return typeof text === 'string' ? text : null;
  },
  remove: async () => void (await call_host('remove_autosave_draft')),
  onEndRequest: async (flush) => {
    const unsubscribe = await subscribe_event(FLUSH_AUTOSAVE_EVENT, () => {
      void flush()
        .catch((error: unknown) => console.warn('结束前写入草稿失败:', error))
        .finally(() => void call_host('autosave_flushed').catch(() => undefined));
    });
    return () => void unsubscribe();
  },
};
