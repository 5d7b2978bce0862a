// The autosave draft: one copy of an unsaved document's text, offered again as a tab at the next
// start. Inside the desktop program it is written to disk through the program first and then to
// the page's storage, so both hold the last draft that reached the disk; outside it, the page's
// storage alone holds it. The draft remembers the tab it was taken from, so only a save or a clean
// close of that tab retires it; saving some other tab must not throw away the only copy of this one.
import { asRecord, readStoredText, removeStored, SafeStorageWrite } from '../workspace/storage';
import { UNTITLED_FILE_NAME } from '../workspace/documentTab';
import { baseNameOf, displayFileName } from '../workspace/fileDisplayName';
import { AUTOSAVE_DRAFT_KEY } from './documents';
import type { DraftHost } from './draftHost';

export interface AutosaveDraft {
  content: string;
  fileName: string;
  timestamp: number;
  /** The tab the text was taken from, in the session that wrote it. */
  tabId?: number;
}

export const DRAFT_PREFIX = '草稿-';
export const RECOVERED_DRAFT_NAME = '恢复的草稿.md';

/** A stored draft's text read back; null when it is damaged or no draft at all. */
export function parseDraft(text: string | null): AutosaveDraft | null {
  if (text === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  const record = asRecord(parsed);
  if (!record || typeof record.content !== 'string') return null;
  return {
    content: record.content,
    fileName: typeof record.fileName === 'string' ? record.fileName : '',
    timestamp: typeof record.timestamp === 'number' ? record.timestamp : 0,
    tabId: typeof record.tabId === 'number' ? record.tabId : undefined,
  };
}

/** The draft in the page's storage, or null when there is none or it is damaged. */
export function readDraft(): AutosaveDraft | null {
  return parseDraft(readStoredText(AUTOSAVE_DRAFT_KEY));
}

export function draftOf(
  tab: { id: number; content: string; currentFile: string | null },
  now: number,
): AutosaveDraft {
  return {
    content: tab.content,
    // The name the tab shows, so the restored tab reads "草稿-" and that name.
    fileName: (tab.currentFile && baseNameOf(tab.currentFile)) || UNTITLED_FILE_NAME,
    timestamp: now,
    tabId: tab.id,
  };
}

export interface DraftKeeper {
  /** Writes the draft; true only when it is on disk (outside the program: in the page's storage). */
  write(draft: AutosaveDraft): Promise<boolean>;
  /** Retires the draft when it belongs to this tab, including one still being written. */
  removeOf(tabId: number): void;
  /** Hands a stored draft over to the tab that now holds its text. */
  adopt(draft: AutosaveDraft, tabId: number): void;
  /** The draft on disk, or null when there is none, it is damaged or there is no disk copy. */
  readDisk(): Promise<AutosaveDraft | null>;
}

function createDraftKeeper(host: DraftHost): DraftKeeper {
  // The program answers each call from a worker of its own: the page sends one at a time, so a
  // removal never overtakes the write before it.
  let queue: Promise<unknown> = Promise.resolve();
  const inOrder = <T>(call: () => Promise<T>): Promise<T> => {
    const result = queue.then(call, call);
    queue = result.catch(() => undefined);
    return result;
  };
  const writing = new Set<{ tabId?: number; retired: boolean }>();

  async function write(draft: AutosaveDraft): Promise<boolean> {
    if (!host.available) return SafeStorageWrite(AUTOSAVE_DRAFT_KEY, draft);
    const flight = { tabId: draft.tabId, retired: false };
    writing.add(flight);
    try {
      await inOrder(() => host.write(JSON.stringify(draft)));
    } catch (error) {
      // The page's storage keeps the last draft that reached the disk.
      console.warn('自动保存的草稿未能写入磁盘:', error);
      return false;
    } finally {
      writing.delete(flight);
    }
    // Saved or closed meanwhile: the removal queued behind this write empties the disk again.
    if (flight.retired) return false;
    SafeStorageWrite(AUTOSAVE_DRAFT_KEY, draft);
    return true;
  }

  function removeOf(tabId: number) {
    let owned = readDraft()?.tabId === tabId;
    for (const flight of writing) {
      if (flight.tabId === tabId) {
        flight.retired = true;
        owned = true;
      }
    }
    if (!owned) return;
    removeStored(AUTOSAVE_DRAFT_KEY);
    if (host.available)
      void inOrder(() => host.remove()).catch((error: unknown) => console.warn('删除草稿失败:', error));
  }

  function adopt(draft: AutosaveDraft, tabId: number) {
    const adopted = { ...draft, tabId };
    SafeStorageWrite(AUTOSAVE_DRAFT_KEY, adopted);
    if (host.available)
      void inOrder(() => host.write(JSON.stringify(adopted))).catch((error: unknown) =>
        console.warn('自动保存的草稿未能写入磁盘:', error),
      );
  }

  async function readDisk() {
    if (!host.available) return null;
    try {
      return parseDraft(await inOrder(() => host.read()));
    } catch (error) {
      console.warn('读取磁盘上的草稿失败:', error);
      return null;
    }
  }

  return { write, removeOf, adopt, readDisk };
}

const keepers = new WeakMap<DraftHost, DraftKeeper>();

/** The one keeper of a host's draft, shared by everything that writes or retires it. */
export function draftKeeperFor(host: DraftHost): DraftKeeper {
  let keeper = keepers.get(host);
  if (!keeper) {
    keeper = createDraftKeeper(host);
    keepers.set(host, keeper);
  }
  return keeper;
}

export interface DraftRecovery {
  tabName: string;
  toast: string;
}

/**
 * The tab name and toast of a restored draft, or null for a draft with nothing in it. The prefix
 * is stripped however often it was stacked up by restoring a restored draft.
 */
export function draftRecovery(draft: AutosaveDraft): DraftRecovery | null {
  if (!draft.content) return null;
  // Drafts of older versions may carry a whole path.
  let original = baseNameOf(draft.fileName);
  while (original.startsWith(DRAFT_PREFIX)) original = original.slice(DRAFT_PREFIX.length);
  return {
    tabName: original ? DRAFT_PREFIX + original : RECOVERED_DRAFT_NAME,
    toast: `已恢复未保存的草稿${original ? `（原：${displayFileName(original)}）` : ''}，保存前请先另存为新文件`,
  };
}
