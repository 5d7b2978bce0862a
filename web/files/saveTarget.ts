// Where a tab is written when it is saved. A tab remembers the file it came from (its origin) apart
// from `currentFile`, which stays the name the tab shows. Ctrl+S writes back to that file only when
// its text is a faithful copy of the file's bytes; every other tab goes through the save dialog.

import { baseName, isDocFile } from './fileNames';
import { suggestFileName } from './suggestedName';

/** What a path names, a final link not followed. */
export type PathKind = 'file' | 'link' | 'folder' | 'other' | 'missing';

export interface FileOrigin {
  /** Absolute path of the file the tab was read from or last saved to. */
  path: string;
  /**
   * False when reading replaced bytes that were not UTF-8: writing the text back would destroy
   * the original bytes.
   */
  faithful: boolean;
  /**
   * The text read from the file or last written to it. Before writing over the file, a save reads
   * it again: when it holds something else now, another program changed it and the user is asked.
   */
  diskText?: string;
  /** What the path named when the tab took its text; a save asks when it names something else. */
  kind?: PathKind;
}

export const REPLACEMENT_CHARACTER = '\uFFFD';

export function originOfRead(path: string, text: string): FileOrigin {
  return { path, faithful: !text.includes(REPLACEMENT_CHARACTER), diskText: text };
}

/** The folder part of an absolute path, with its trailing separator ("/" for the root). */
function folderOf(path: string): string {
  return path.slice(0, path.lastIndexOf('/') + 1);
}

export type SaveTarget = { kind: 'file'; path: string } | { kind: 'dialog'; defaultPath: string };

interface SavableTab {
  content: string;
  currentFile: string | null;
}

/**
 * The target of a save. A name without an origin (a restored draft, a text kept in the recent
 * files or favourites) is only a name: it is proposed in the dialog, never resolved to a path.
 */
export function chooseSaveTarget(tab: SavableTab, origin: FileOrigin | undefined): SaveTarget {
  if (origin?.faithful) return { kind: 'file', path: origin.path };
  // A file that was not UTF-8 is saved as a new file beside it: the dialog opens in its folder.
  if (origin)
    return { kind: 'dialog', defaultPath: `${folderOf(origin.path)}${suggestFileName(tab.content)}.md` };
  if (!origin && tab.currentFile) {
    const name = baseName(tab.currentFile);
    if (name) return { kind: 'dialog', defaultPath: isDocFile(name) ? name : `${name}.md` };
  }
  return { kind: 'dialog', defaultPath: `${suggestFileName(tab.content)}.md` };
}
