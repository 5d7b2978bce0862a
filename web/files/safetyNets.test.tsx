import { act, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { runCommand } from '../commands/registry';
import { useTabs, type TabsState } from '../workspace/useTabs';
import { tabsView } from '../workspace/testing/tabsView';
import { AUTOSAVE_DRAFT_KEY } from './documents';
import { FAVORITES_KEY } from './favorites';
import { OPEN_TREE_FILE } from './folderTree';
import { MemoryFiles } from './testing/fileEnv';
import { useFilesSlice, type FilesHost, type FilesState, type SaveTab } from './useFilesSlice';
import { useDraftRecovery, useSafetySlice, type FolderHost, type SafetyState } from './useSafetySlice';
import type { DraftHost } from './draftHost';

// The page's tabs, files and safety nets over in-memory files and dialogs (the real ones exist only
// inside the desktop program); timers are faked so the autosave's ten seconds pass at once.
class FakeHost extends MemoryFiles implements FilesHost, FolderHost {
  isDesktop = true;
  folderAnswers: (string | null | Error)[] = [];
  trees = new Map<string, unknown>();
  async callHost() {
    return null;
  }
  async onEvent() {
    return async () => {};
  }
  async onFileDrop() {
    return async () => {};
  }
  async pickFolder() {
    const answer = this.folderAnswers.shift() ?? null;
    if (answer instanceof Error) throw answer;
    return answer;
  }
  async readDir(path: string) {
    if (!this.trees.has(path)) throw `不是有效目录: ${path}`;
    return this.trees.get(path);
  }
}

/** The program's copy of the draft on disk; off unless a test turns it on. */
class FakeDraftDisk implements DraftHost {
  available = false;
  file: string | null = null;
  full = false;
  endRequest: (() => Promise<void>) | null = null;
  async write(draft: string) {
    if (this.full) throw new Error('写入草稿失败: No space left on device (os error 28)');
    this.file = draft;
  }
  async read() {
    return this.file;
  }
  async remove() {
    this.file = null;
  }
  async onEndRequest(flush: () => Promise<void>) {
    this.endRequest = flush;
    return () => void (this.endRequest = null);
  }
}

let host: FakeHost;
let drafts: FakeDraftDisk;
let toasts: string[];
let page: { tabs: TabsState; files: FilesState; safety: SafetyState };

function Harness() {
  const showToastRef = useRef((message: string) => void toasts.push(message));
  const tabs = useTabs('', (message) => toasts.push(message));
  const saveFileRef = useRef<SaveTab | null>(null);
  const files = useFilesSlice({ host, tabs, showToastRef, saveFileRef, draftHost: drafts });
  const safety = useSafetySlice({
    tabs,
    showToastRef,
    openFileFromPath: files.openFileFromPath,
    originPathOf: files.originPathOf,
    folderHost: host,
    draftHost: drafts,
  });
  useDraftRecovery(safety.recoverDraft);
  page = { tabs, files, safety };
  return null;
}

const view = () => tabsView(page.tabs.slice.tabStore);
const active = () => view().activeTab!;
const draft = () => JSON.parse(localStorage.getItem(AUTOSAVE_DRAFT_KEY) ?? 'null');
const versionsOf = (tabId: number) => page.safety.slice.versionStore.get().get(tabId) ?? [];
const type = (text: string) => act(() => page.tabs.slice.handleContentChange(text));
const wait = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const save = () => act(async () => void (await page.files.slice.handleSaveFile()));

async function start() {
  render(<Harness />);
  await wait(0);
}

beforeEach(() => {
  vi.useFakeTimers();
  host = new FakeHost();
  drafts = new FakeDraftDisk();
  toasts = [];
});
afterEach(() => vi.useRealTimers());

describe('autosave', () => {
  it('waits for ten quiet seconds, then writes one draft and one version and shows its status for two', async () => {
    await start();
    for (const text of ['a', 'ab', 'abc']) {
      await type(text);
      await wait(9_000);
    }
    expect(draft()).toBeNull();
    expect(versionsOf(active().id)).toEqual([]);

    await wait(1_000);
    expect(draft()).toMatchObject({ content: 'abc', fileName: '未命名.md', tabId: active().id });
    expect(versionsOf(active().id).map((v) => v.content)).toEqual(['abc']);
    expect(page.safety.slice.autoSaveStatus).toBe('已自动保存');
    await wait(1_999);
    expect(page.safety.slice.autoSaveStatus).toBe('已自动保存');
    await wait(1);
    expect(page.safety.slice.autoSaveStatus).toBe('');
  });

  it('after a save writes no draft until the text changes, but still takes a version', async () => {
    await start();
    await type('# 计划');
    host.saveAnswers.push('/home/u/计划.md');
    await save();
    await wait(10_000);
    expect(draft()).toBeNull();
    expect(page.safety.slice.autoSaveStatus).toBe('');
    expect(versionsOf(active().id)).toHaveLength(1);
  });

  it('takes nothing from a read-only tab', async () => {
    await start();
    await type('text');
    act(() => page.tabs.slice.toggleTabReadOnly(active().id));
    await wait(10_000);
    expect(draft()).toBeNull();
    expect(versionsOf(active().id)).toEqual([]);
  });

  it('shows no status when storage refuses the draft', async () => {
    await start();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    await type('text');
    await wait(10_000);
    setItem.mockRestore();
    expect(draft()).toBeNull();
    expect(page.safety.slice.autoSaveStatus).toBe('');
    expect(versionsOf(active().id)).toHaveLength(1);
  });

  it("keeps one tab's draft when another tab is saved, and retires it when its own tab is saved", async () => {
    await start();
    const first = active().id;
    await type('first');
    act(() => page.tabs.slice.handleNewFile());
    const second = active().id;
    await type('second');
    await wait(10_000);
    expect(draft()).toMatchObject({ content: 'second', tabId: second });

    act(() => page.tabs.slice.switchTab(first));
    host.saveAnswers.push('/home/u/first.md');
    await save();
    expect(draft()).toMatchObject({ content: 'second', tabId: second });

    act(() => page.tabs.slice.switchTab(second));
    host.saveAnswers.push('/home/u/second.md');
    await save();
    expect(draft()).toBeNull();
  });

  it.each([
    ['closed with its text back as saved', 'text', true],
    ['closed after the user chose not to save it', 'text changed', false],
  ])("a draft's tab %s: the draft goes only when nothing was unsaved", async (_, finalText, removed) => {
    await start();
    act(() => page.tabs.slice.handleNewFile());
    const id = active().id;
    act(() => page.tabs.slice.markSaved(id, 'text'));
    await type('text changed');
    await wait(10_000);
    expect(draft()).toMatchObject({ tabId: id });
    await type(finalText);
    act(() => page.tabs.slice.doCloseTab(id));
    expect(draft() === null).toBe(removed);
    expect(page.safety.slice.versionStore.get().has(id)).toBe(false);
  });
});

describe('draft recovery', () => {
  it('reopens the draft as an unsaved tab that owns the draft from then on', async () => {
    localStorage.setItem(
      AUTOSAVE_DRAFT_KEY,
      JSON.stringify({ content: '# 笔记', fileName: '草稿-草稿-笔记.md', timestamp: 1, tabId: 42 }),
    );
    await start();
    expect(view().tabs).toHaveLength(2);
    expect(active()).toMatchObject({ content: '# 笔记', currentFile: '草稿-笔记.md', readOnly: false });
    expect(page.tabs.slice.checkTabUnsaved(active())).toBe(true);
    expect(toasts).toEqual(['已恢复未保存的草稿（原：笔记.md），保存前请先另存为新文件']);
    expect(draft()).toMatchObject({ content: '# 笔记', tabId: active().id });

    // A restored draft has no file: saving goes through the dialog, then the draft is retired.
    host.saveAnswers.push('/home/u/笔记.md');
    await save();
    expect(host.saveDialogs).toHaveLength(1);
    expect(draft()).toBeNull();
  });

  it.each([
    ['no draft', null],
    ['broken JSON', '{"content":'],
    ['a list', '[]'],
    ['empty content', '{"content":"","fileName":"a.md","timestamp":1}'],
    ['content that is no text', '{"content":5}'],
  ])('ignores %s silently', async (_, stored) => {
    if (stored !== null) localStorage.setItem(AUTOSAVE_DRAFT_KEY, stored);
    await start();
    expect(view().tabs).toHaveLength(1);
    expect(toasts).toEqual([]);
  });
});

describe('the draft on disk, inside the desktop program', () => {
  const onDisk = () => JSON.parse(drafts.file ?? 'null');
  beforeEach(() => {
    drafts.available = true;
  });

  it('reports "已自动保存" only for a draft the disk took; the page keeps the last such draft', async () => {
    await start();
    await type('first');
    await wait(10_000);
    expect(onDisk()).toMatchObject({ content: 'first', tabId: active().id });
    expect(draft()).toEqual(onDisk());
    expect(page.safety.slice.autoSaveStatus).toBe('已自动保存');
    await wait(2_000);

    drafts.full = true;
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await type('second');
    await wait(10_000);
    expect(page.safety.slice.autoSaveStatus).toBe('');
    expect(onDisk()).toMatchObject({ content: 'first' });
    expect(draft()).toMatchObject({ content: 'first' });
    // The version history is in memory and still takes the text.
    expect(versionsOf(active().id).map((v) => v.content)).toEqual(['first', 'second']);

    drafts.full = false;
    await type('third');
    await wait(10_000);
    expect(page.safety.slice.autoSaveStatus).toBe('已自动保存');
    expect(draft()).toMatchObject({ content: 'third' });
  });

  it('a save while the draft is being written leaves no draft behind', async () => {
    await start();
    await type('# 计划');
    host.saveAnswers.push('/home/u/计划.md');
    let release!: () => void;
    const write = drafts.write.bind(drafts);
    drafts.write = (text) => new Promise<void>((resolve) => (release = resolve)).then(() => write(text));
    await wait(10_000);
    await save();
    await act(async () => release());
    await wait(0);
    expect(drafts.file).toBeNull();
    expect(draft()).toBeNull();
    expect(page.safety.slice.autoSaveStatus).toBe('');
  });

  const stored = (content: string, timestamp: number) =>
    JSON.stringify({ content, fileName: 'a.md', timestamp, tabId: 7 });
  it.each([
    ['only the page has one', stored('page', 5), null, 'page'],
    ['only the disk has one (the page lost it)', null, stored('disk', 5), 'disk'],
    ['the disk has a newer one', stored('page', 5), stored('disk', 6), 'disk'],
    ['the page has a newer one', stored('page', 6), stored('disk', 5), 'page'],
    ['both have the same one', stored('same', 5), stored('same', 5), 'same'],
    ['the disk copy is damaged', stored('page', 5), '{"content":"di', 'page'],
    ['the page copy is damaged', '{"content":', stored('disk', 5), 'disk'],
  ])('at start, when %s, the newer intact draft comes back once', async (_, page_, disk, restored) => {
    if (page_ !== null) localStorage.setItem(AUTOSAVE_DRAFT_KEY, page_);
    drafts.file = disk;
    await start();
    expect(view().tabs).toHaveLength(2);
    expect(active()).toMatchObject({ content: restored, currentFile: '草稿-a.md' });
    expect(page.tabs.slice.checkTabUnsaved(active())).toBe(true);
    // Both copies now name the restored tab.
    expect(draft()).toMatchObject({ content: restored, tabId: active().id });
    expect(onDisk()).toMatchObject({ content: restored, tabId: active().id });
  });

  it('writes the draft at once when the program is about to end', async () => {
    await start();
    await type('typed just before the logout');
    await act(async () => void (await drafts.endRequest!()));
    expect(onDisk()).toMatchObject({ content: 'typed just before the logout' });
    // The pending timer is spent: ten seconds later nothing is written twice.
    drafts.file = null;
    await wait(10_000);
    expect(drafts.file).toBeNull();
  });
});

describe('version history', () => {
  it('puts a version back as one undoable edit of the active tab', async () => {
    await start();
    await type('one');
    await wait(10_000);
    await type('two');
    const [first] = versionsOf(active().id);
    act(() => page.safety.slice.restoreVersion(first.id));
    expect(active().content).toBe('one');
    expect(toasts).toEqual(['已恢复到该版本']);
    act(() => page.tabs.slice.handleUndo());
    expect(active().content).toBe('two');

    // An id of another tab, or none at all, changes nothing.
    act(() => page.safety.slice.restoreVersion(first.id + 1000));
    expect(active().content).toBe('two');
  });
});

describe('favourites', () => {
  const stored = () => JSON.parse(localStorage.getItem(FAVORITES_KEY) ?? 'null');

  it('keep the full path and reopen the file as it is now', async () => {
    host.disk.set('/home/u/notes/plan.md', 'old text');
    await start();
    await act(async () => void (await page.files.openFileFromPath('/home/u/notes/plan.md')));
    act(() => page.safety.slice.toggleFavorite());
    expect(stored()).toMatchObject([
      { name: 'plan.md', path: '/home/u/notes/plan.md', contentSnapshot: 'old text' },
    ]);

    host.disk.set('/home/u/notes/plan.md', 'new text');
    await act(async () => page.safety.slice.openFavorite(page.safety.slice.favorites[0]));
    expect(active()).toMatchObject({ content: 'new text', currentFile: 'plan.md', readOnly: false });
  });

  it.each([
    ['a file that is gone', '/home/u/gone.md', '无法打开「/home/u/gone.md」，已打开收藏时保存的内容（只读）'],
    ['a bare name from an earlier release', 'gone.md', '无法打开「gone.md」，已打开收藏时保存的内容（只读）'],
    ['no path', null, undefined],
  ])('with %s open the snapshot read-only', async (_, path, lastToast) => {
    localStorage.setItem(
      FAVORITES_KEY,
      JSON.stringify([{ name: 'gone.md', path, contentSnapshot: 'kept text', timestamp: 1 }]),
    );
    await start();
    await act(async () => page.safety.slice.openFavorite(page.safety.slice.favorites[0]));
    expect(active()).toMatchObject({ content: 'kept text', currentFile: 'gone.md', readOnly: true });
    expect(toasts[toasts.length - 1]).toBe(lastToast);
  });

  it('remove an entry by its index, through the guarded write', async () => {
    localStorage.setItem(
      FAVORITES_KEY,
      JSON.stringify([
        { name: 'a.md', path: null, contentSnapshot: 'a', timestamp: 2 },
        'damaged',
        { name: 'b.md', path: null, content: 'b', timestamp: 1 },
      ]),
    );
    await start();
    expect(page.safety.slice.favorites.map((f) => f.name)).toEqual(['a.md', 'b.md']);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => act(() => page.safety.slice.removeFavorite(0))).not.toThrow();
    setItem.mockRestore();
    expect(page.safety.slice.favorites.map((f) => f.name)).toEqual(['b.md']);
  });
});

describe('opening a folder', () => {
  const tree = (...names: string[]) =>
    names.map((name) => ({ name, path: `/home/u/docs/${name}`, children: null }));

  it('shows the tree, keeps it when a later opening fails, and opens a file from it', async () => {
    host.trees.set('/home/u/docs', tree('a.md', 'b.txt'));
    host.disk.set('/home/u/docs/a.md', 'A');
    host.folderAnswers.push('/home/u/docs', null, new Error('dialog failed'));
    await start();
    await act(async () => page.safety.slice.handleOpenFolder());
    const shown = page.safety.slice.fileTreeFiles;
    expect([...shown.keys()]).toEqual(['a.md']);

    await act(async () => page.safety.slice.handleOpenFolder());
    expect(toasts).toEqual([]);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await act(async () => page.safety.slice.handleOpenFolder());
    expect(toasts).toEqual(['打开文件夹失败']);
    expect(page.safety.slice.fileTreeFiles).toBe(shown);

    // The tree's rows name their file by its path; a path the tree does not show opens nothing.
    host.disk.set('/home/u/elsewhere.md', 'E');
    await act(async () => void runCommand(OPEN_TREE_FILE, { subject: '/home/u/elsewhere.md' }));
    expect(active()).not.toMatchObject({ currentFile: 'elsewhere.md' });
    await act(async () => void runCommand(OPEN_TREE_FILE, { subject: '/home/u/docs/a.md' }));
    expect(active()).toMatchObject({ content: 'A', currentFile: 'a.md' });
  });

  it('reports a path the host refuses as a failed opening', async () => {
    host.folderAnswers.push('/home/u/file.md');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await start();
    await act(async () => page.safety.slice.handleOpenFolder());
    expect(toasts).toEqual(['打开文件夹失败']);
    expect(page.safety.slice.fileTreeFiles.size).toBe(0);
  });

  it('says so when it kept as many files as it shows, even with nothing left out', async () => {
    host.trees.set('/home/u/docs', tree(...Array.from({ length: 3000 }, (_, i) => `${i}.md`)));
    host.folderAnswers.push('/home/u/docs');
    await start();
    await act(async () => page.safety.slice.handleOpenFolder());
    expect(toasts).toEqual(['文件夹文件过多，仅显示前 3000 个']);
    expect(page.safety.slice.fileTreeFiles.size).toBe(3000);
  });
});
