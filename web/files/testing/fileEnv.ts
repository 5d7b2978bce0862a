// An in-memory stand-in for the program's file and dialog services (they exist only inside the
// desktop program) and a tab list, so the document operations run in tests as they do in the page.

import type {
  DiskChangeAnswer,
  DocumentEnv,
  FileServices,
  OpenDialogOptions,
  SaveDialogOptions,
  TabRecord,
} from '../documents';
import type { FileOrigin, PathKind } from '../saveTarget';

export interface Tab extends TabRecord {
  readOnly: boolean;
}

type DialogAnswer<T> = T | Error;

export class MemoryFiles implements FileServices {
  readonly disk = new Map<string, string>();
  readonly openAnswers: DialogAnswer<string | string[] | null>[] = [];
  readonly saveAnswers: DialogAnswer<string | null>[] = [];
  readonly saveDialogs: SaveDialogOptions[] = [];
  readonly reads: string[] = [];
  readonly writes: [string, string][] = [];
  failWrites = false;
  /** What a path names when it is no plain file or no file at all. */
  readonly kinds = new Map<string, PathKind>();

  async pathKind(path: string): Promise<PathKind> {
    return this.kinds.get(path) ?? (this.disk.has(path) ? 'file' : 'missing');
  }

  async pickOpenPaths(_options: OpenDialogOptions) {
    return unwrap(this.openAnswers.shift() ?? null);
  }

  async pickSavePath(options: SaveDialogOptions) {
    this.saveDialogs.push(options);
    return unwrap(this.saveAnswers.shift() ?? null);
  }

  async loadTextFile(path: string) {
    this.reads.push(path);
    const text = this.disk.get(path);
    if (text === undefined) throw new Error(`No such file or directory (os error 2): ${path}`);
    return text;
  }

  async saveTextFile(path: string, text: string) {
    if (this.failWrites) throw new Error('写入文件失败: No space left on device (os error 28)');
    this.writes.push([path, text]);
    this.disk.set(path, text);
  }
}

function unwrap<T>(answer: DialogAnswer<T>): T {
  if (answer instanceof Error) throw answer;
  return answer;
}

export class PageState {
  tabs: Tab[] = [];
  activeId: number | null = null;
  origins = new Map<number, FileOrigin>();
  recent: [string, string, string | null][] = [];
  toasts: string[] = [];
  recentMenuOpen = true;
  draft: string | null = 'draft';
  draftRemovedFor: number | null = null;
  /** The answers to the question about a file changed on disk, and the names it was asked for. */
  diskChangeAnswers: DiskChangeAnswer[] = [];
  diskChangeQuestions: string[] = [];
  private nextId = 1;

  addTab(content: string, currentFile: string | null = null, origin?: FileOrigin): Tab {
    const tab: Tab = {
      id: this.nextId++,
      content,
      currentFile,
      initialSavedContent: content,
      readOnly: false,
    };
    this.tabs.push(tab);
    this.activeId = tab.id;
    if (origin) this.origins.set(tab.id, origin);
    return tab;
  }

  edit(tab: Tab, content: string) {
    this.tabs = this.tabs.map((t) => (t.id === tab.id ? { ...t, content } : t));
    return this.tab(tab.id)!;
  }

  tab(id: number) {
    return this.tabs.find((t) => t.id === id);
  }

  env(files: FileServices): DocumentEnv<Tab> {
    return {
      files,
      openTab: (content, currentFile, readOnly, origin) => {
        const tab = this.addTab(content, currentFile, origin ?? undefined);
        tab.readOnly = readOnly;
      },
      originOf: (id) => this.origins.get(id),
      rememberOrigin: (id, origin) => this.origins.set(id, origin),
      activeTab: () => this.tabs.find((t) => t.id === this.activeId),
      markSaved: (id, savedText, currentFile) => {
        this.tabs = this.tabs.map((t) =>
          t.id === id
            ? { ...t, initialSavedContent: savedText, currentFile: currentFile ?? t.currentFile }
            : t,
        );
      },
      addRecentFile: (name, content, path) => this.recent.push([name, content, path]),
      closeRecentFiles: () => {
        this.recentMenuOpen = false;
      },
      showToast: (message) => this.toasts.push(message),
      removeDraft: (tabId) => {
        this.draftRemovedFor = tabId;
        this.draft = null;
      },
      askDiskChange: async (name) => {
        this.diskChangeQuestions.push(name);
        return this.diskChangeAnswers.shift() ?? 'cancel';
      },
    };
  }
}
