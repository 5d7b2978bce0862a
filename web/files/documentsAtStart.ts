// The documents handed to the page's first load that become tabs of its first render: the first
// frame then shows the note named on the command line, instead of an empty tab and the note one
// render later.

import type { StartupDocument } from '../shell';
import { draftRecovery, readDraft } from './autosaveDraft';
import { baseName, isAbsolutePath } from './fileNames';

export interface DocumentAtStart {
  path: string;
  content: string;
  /** The name its tab shows, as opening the file by its path gives it. */
  currentFile: string;
}

/**
 * The leading handed documents whose text the host already read. None while the page's storage
 * holds a draft to restore: the restored tab comes before the handed files. A document the page
 * must read itself opens, with every one after it, through the ordinary open path, in order.
 */
export function documentsAtStart(handed: readonly StartupDocument[] | null): DocumentAtStart[] {
  if (!handed) return [];
  const draft = readDraft();
  if (draft && draftRecovery(draft)) return [];
  const ready: DocumentAtStart[] = [];
  for (const { path, content } of handed) {
    if (content === undefined || !isAbsolutePath(path)) break;
    ready.push({ path, content, currentFile: baseName(path) });
  }
  return ready;
}
