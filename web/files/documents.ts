// Opening documents into tabs and writing them back: the open dialog, opening by path, re-opening
// a recent file and saving. Written against a small set of capabilities so it runs the same in the
// page and in tests; none of the operations throws to its caller.

import { displayFileName } from '../workspace/fileDisplayName';
import { baseName, isAbsolutePath } from './fileNames';
import { hasPath, type RecentFile } from './recentFiles';
import { chooseSaveTarget, originOfRead, type FileOrigin, type PathKind } from './saveTarget';

export type { PathKind };

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple: boolean;
  filters: DialogFilter[];
}

export interface SaveDialogOptions {
  defaultPath: string;
  filters: DialogFilter[];
}

export const OPEN_DIALOG_OPTIONS: OpenDialogOptions = {
  multiple: true,
  filters: [{ name: 'Markdown / HTML', extensions: ['md', 'markdown', 'html', 'htm'] }],
};

const SAVE_FILTERS: DialogFilter[] = [{ name: 'Markdown', extensions: ['md', 'markdown'] }];

export const AUTOSAVE_DRAFT_KEY = 'quillmere-autosave-latest';

export interface FileServices {
  pickOpenPaths(options: OpenDialogOptions): Promise<string | string[] | null>;
  pickSavePath(options: SaveDialogOptions): Promise<string | null>;
  loadTextFile(path: string): Promise<string>;
  saveTextFile(path: string, text: string): Promise<void>;
  /** Absent outside the desktop program, where nothing is written by path. */
  pathKind?(path: string): Promise<PathKind>;
}

/** The part of a tab record that opening and saving read and write. */
export interface TabRecord {
  id: number;
  content: string;
  currentFile: string | null;
  initialSavedContent: string;
}

/** What the user chose when the file to be written over changed on disk since it was read. */
export type DiskChangeAnswer = 'overwrite' | 'saveAs' | 'cancel';

export interface DocumentEnv<T extends TabRecord> {
  files: FileServices;
  /** Appends a new tab, makes it active and remembers where its text came from. */
  openTab(content: string, currentFile: string, readOnly: boolean, origin: FileOrigin | null): void;
  originOf(tabId: number): FileOrigin | undefined;
  rememberOrigin(tabId: number, origin: FileOrigin): void;
  activeTab(): T | undefined;
  /** Records a completed save of the tab; a file name given becomes the tab's file. */
  markSaved(tabId: number, savedText: string, currentFile?: string): void;
  addRecentFile(name: string, content: string, path: string | null): void;
  closeRecentFiles(): void;
  showToast(message: string): void;
  /** Retires the autosave draft of this tab (a draft of another tab stays). */
  removeDraft(tabId: number): void;
  /** Asks what to do with a file (named by its base name) that another program changed. */
  askDiskChange(name: string): Promise<DiskChangeAnswer>;
}

export interface DocumentActions<T extends TabRecord> {
  handleOpenFile(): Promise<void>;
  /** Opens a file into a new tab; `knownText` is its text when the caller already read it. */
  openFileFromPath(path: string, knownText?: string): Promise<boolean>;
  /**
   * Records a file whose text already is in tab `tabId` (a tab of the page's first render) as
   * opened from `path`, as `openFileFromPath` would have: where a save writes, the recent files,
   * the note about a text that is not UTF-8.
   */
  adoptOpenedFile(tabId: number, path: string, text: string): void;
  openRecentFile(entry: RecentFile): Promise<void>;
  handleSaveFile(tab?: T): Promise<boolean>;
}

export function createDocumentActions<T extends TabRecord>(env: DocumentEnv<T>): DocumentActions<T> {
  // The only way a path reaches the file services: a bare name would be resolved against the
  // program's working folder, which is never the folder the user meant.
  async function readDocument(path: string): Promise<string> {
    if (!isAbsolutePath(path)) throw new Error(`not an absolute path: ${path}`);
    return env.files.loadTextFile(path);
  }

  async function kindOf(path: string): Promise<PathKind | undefined> {
    try {
      return await env.files.pathKind?.(path);
    } catch {
      return undefined;
    }
  }

  // The kind is learnt just after the read, so a later save can tell that the path was replaced
  // by something else (a link where the file was, a folder); the tab does not wait for it.
  function rememberKind(origin: FileOrigin) {
    void kindOf(origin.path).then((kind) => {
      if (kind !== 'missing') origin.kind = kind;
    });
  }

  function openFromDisk(path: string, text: string, openedTabId?: number) {
    const name = baseName(path);
    const origin = originOfRead(path, text);
    rememberKind(origin);
    if (openedTabId === undefined) env.openTab(text, name, false, origin);
    else env.rememberOrigin(openedTabId, origin);
    env.addRecentFile(name, text, path);
    // Said once, here: a later Ctrl+S opening the save dialog would otherwise come unexplained.
    if (!origin.faithful) env.showToast(`「${displayFileName(name)}」不是 UTF-8 编码，保存时将另存为新文件`);
  }

  /** Whether the path names something else than the file the tab holds, or that file changed. */
  async function changedOnDisk(path: string, origin: FileOrigin | undefined): Promise<boolean> {
    if (!origin) return false;
    if (origin.kind !== undefined) {
      const now = await kindOf(path);
      // Gone is no change: the save creates the file again. A link where the file was, dangling
      // or not, would have the text written wherever it points.
      if (now !== undefined && now !== 'missing' && now !== origin.kind) return true;
    }
    if (origin.diskText === undefined) return false;
    try {
      return (await env.files.loadTextFile(path)) !== origin.diskText;
    } catch {
      // Gone or unreadable: there is nothing of another program's to lose by writing.
      return false;
    }
  }

  /** Null when the file may be written; otherwise the path the user chose instead, or false. */
  async function checkDiskUnchanged(
    path: string,
    origin: FileOrigin | undefined,
  ): Promise<string | false | null> {
    if (!(await changedOnDisk(path, origin))) return null;
    const answer = await env.askDiskChange(displayFileName(baseName(path)));
    if (answer === 'overwrite') return null;
    if (answer === 'cancel') return false;
    const picked = await env.files.pickSavePath({ defaultPath: path, filters: SAVE_FILTERS });
    return picked || false;
  }

  async function handleOpenFile() {
    let picked: string | string[] | null;
    try {
      picked = await env.files.pickOpenPaths(OPEN_DIALOG_OPTIONS);
    } catch (error) {
      console.error('打开文件对话框失败:', error);
      env.showToast('打开文件失败，请重试');
      return;
    }
    if (picked === null || picked === undefined) return;
    const paths = Array.isArray(picked) ? picked : [picked];
    for (const path of paths) {
      let text: string;
      try {
        text = await readDocument(path);
      } catch (error) {
        console.error('读取文件失败:', path, error);
        env.showToast(`读取文件失败: ${path}`);
        continue;
      }
      openFromDisk(path, text);
    }
  }

  // Files named together (a drop, the command line) are read at once, but their tabs follow the
  // order they were named in, not the order the reads happen to finish.
  let previousOpen: Promise<unknown> = Promise.resolve();

  async function openFileFromPath(path: string, knownText?: string) {
    const text =
      knownText !== undefined && isAbsolutePath(path) ? Promise.resolve(knownText) : readDocument(path);
    const reading = text.then(
      (text) => ({ ok: true as const, text }),
      (error: unknown) => ({ ok: false as const, error }),
    );
    const turn = previousOpen.then(() => reading);
    previousOpen = turn;
    const read = await turn;
    if (!read.ok) {
      console.error('按路径打开文件失败:', path, read.error);
      env.showToast(`打开文件失败: ${path}`);
      return false;
    }
    openFromDisk(path, read.text);
    return true;
  }

  async function openRecentFile(entry: RecentFile) {
    if (!hasPath(entry)) {
      env.openTab(entry.content ?? '', entry.name, true, null);
      env.closeRecentFiles();
      return;
    }
    let text: string;
    try {
      text = await readDocument(entry.path);
    } catch (error) {
      console.error('重新读取最近文件失败:', entry.path, error);
      env.showToast(`无法打开「${displayFileName(entry.name)}」（文件可能已被移动或删除）`);
      return;
    }
    const origin = originOfRead(entry.path, text);
    rememberKind(origin);
    env.openTab(text, entry.name, true, origin);
    env.closeRecentFiles();
  }

  async function handleSaveFile(given?: T) {
    const tab = given ?? env.activeTab();
    if (!tab) return false;
    try {
      const origin = env.originOf(tab.id);
      const target = chooseSaveTarget(tab, origin);
      let path: string;
      let chosenInDialog = target.kind === 'dialog';
      if (target.kind === 'file') {
        const instead = await checkDiskUnchanged(target.path, origin);
        if (instead === false) return false;
        path = instead ?? target.path;
        chosenInDialog = instead !== null;
      } else {
        const picked = await env.files.pickSavePath({
          defaultPath: target.defaultPath,
          filters: SAVE_FILTERS,
        });
        if (!picked) return false;
        path = picked;
      }
      const text = tab.content;
      await env.files.saveTextFile(path, text);
      const written: FileOrigin = { path, faithful: true, diskText: text };
      env.rememberOrigin(tab.id, written);
      rememberKind(written);
      // A write back to the tab's own file keeps the name it shows; a file chosen in the dialog
      // becomes the tab's file.
      const currentFile = chosenInDialog ? path : undefined;
      env.markSaved(tab.id, text, currentFile);
      try {
        env.removeDraft(tab.id);
      } catch {
        // The draft is only a safety copy; a storage that refuses the removal changes nothing here.
      }
      env.showToast('文件已保存');
      return true;
    } catch (error) {
      console.error('保存失败:', error);
      env.showToast('保存失败');
      return false;
    }
  }

  function adoptOpenedFile(tabId: number, path: string, text: string) {
    openFromDisk(path, text, tabId);
  }

  return { handleOpenFile, openFileFromPath, adoptOpenedFile, openRecentFile, handleSaveFile };
}
