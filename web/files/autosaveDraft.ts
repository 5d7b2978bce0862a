// The autosave draft: one copy of an unsaved document's text in local storage, offered again as a
// tab at the next start. The draft remembers the tab it was taken from, so only a save or a clean
// close of that tab retires it; saving some other tab must not throw away the only copy of this one.
import { asRecord, readStoredText, removeStored, SafeStorageWrite } from '../workspace/storage';
import { UNTITLED_FILE_NAME } from '../workspace/documentTab';
import { AUTOSAVE_DRAFT_KEY } from './documents';

export interface AutosaveDraft {
  content: string;
  fileName: string;
  timestamp: number;
  /** The tab the text was taken from, in the session that wrote it. */
  tabId?: number;
}

export const DRAFT_PREFIX = '草稿-';
export const RECOVERED_DRAFT_NAME = '恢复的草稿.md';

/** The stored draft, or null when there is none or it is damaged. */
export function readDraft(): AutosaveDraft | null {
  const text = readStoredText(AUTOSAVE_DRAFT_KEY);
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

/** Writes the draft of a tab; true only when storage took it. */
export function writeDraft(
  tab: { id: number; content: string; currentFile: string | null },
  now: number,
): boolean {
  const draft: AutosaveDraft = {
    content: tab.content,
    fileName: tab.currentFile || UNTITLED_FILE_NAME,
    timestamp: now,
    tabId: tab.id,
  };
  return SafeStorageWrite(AUTOSAVE_DRAFT_KEY, draft);
}

/** Removes the draft when it belongs to this tab; another tab's draft stays. */
export function removeDraftOf(tabId: number): void {
  if (readDraft()?.tabId === tabId) removeStored(AUTOSAVE_DRAFT_KEY);
}

/** Hands the stored draft over to the tab that now holds its text. */
export function adoptDraft(draft: AutosaveDraft, tabId: number): void {
  SafeStorageWrite(AUTOSAVE_DRAFT_KEY, { ...draft, tabId });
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
  let original = draft.fileName;
  while (original.startsWith(DRAFT_PREFIX)) original = original.slice(DRAFT_PREFIX.length);
  return {
    tabName: original ? DRAFT_PREFIX + original : RECOVERED_DRAFT_NAME,
    toast: `已恢复未保存的草稿${original ? `（原：${original}）` : ''}，保存前请先另存为新文件`,
  };
}
