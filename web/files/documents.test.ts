import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createDocumentActions, OPEN_DIALOG_OPTIONS } from './documents';
import { MemoryFiles, PageState } from './testing/fileEnv';

let files: MemoryFiles;
let page: PageState;
let actions: ReturnType<typeof createDocumentActions<ReturnType<PageState['addTab']>>>;

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  files = new MemoryFiles();
  page = new PageState();
  page.addTab('');
  actions = createDocumentActions(page.env(files));
});

describe('opening', () => {
  it('opens the picked files in dialog order, skipping one that cannot be read', async () => {
    const pick = vi.spyOn(files, 'pickOpenPaths');
    files.disk.set('/d/a.md', 'A');
    files.disk.set('/d/c.md', 'C');
    files.openAnswers.push(['/d/a.md', '/d/missing.md', '/d/c.md']);
    await actions.handleOpenFile();
    expect(pick).toHaveBeenCalledWith(OPEN_DIALOG_OPTIONS);
    expect(page.tabs.slice(1).map((t) => [t.content, t.currentFile, t.readOnly])).toEqual([
      ['A', 'a.md', false],
      ['C', 'c.md', false],
    ]);
    expect(page.activeId).toBe(page.tabs[2].id);
    expect(page.toasts).toEqual(['读取文件失败: /d/missing.md']);
    expect(page.recent).toEqual([
      ['a.md', 'A', '/d/a.md'],
      ['c.md', 'C', '/d/c.md'],
    ]);
  });

  it.each([
    ['a single path', '/d/a.md', 1, []],
    ['a cancelled dialog', null, 0, []],
    ['a failed dialog', new Error('no display'), 0, ['打开文件失败，请重试']],
  ])('dialog answering %s', async (_, answer, opened, toasts) => {
    files.disk.set('/d/a.md', 'A');
    files.openAnswers.push(answer);
    await actions.handleOpenFile();
    expect(page.tabs.length - 1).toBe(opened);
    expect(page.toasts).toEqual(toasts);
  });

  it('opens a path, remembering the file it came from', async () => {
    files.disk.set('/home/u/notes/plan.md', '# Plan');
    expect(await actions.openFileFromPath('/home/u/notes/plan.md')).toBe(true);
    const tab = page.tabs[1];
    expect(tab.currentFile).toBe('plan.md');
    expect(page.origins.get(tab.id)).toEqual({
      path: '/home/u/notes/plan.md',
      faithful: true,
      diskText: '# Plan',
    });
  });

  it('opens paths named together in the order they were named, whichever read finishes first', async () => {
    const finish = new Map<string, () => void>();
    vi.spyOn(files, 'loadTextFile').mockImplementation(
      (path) =>
        new Promise((resolve, reject) => {
          finish.set(path, () => (path.endsWith('gone.md') ? reject(new Error('gone')) : resolve(path)));
        }),
    );
    const opened = ['/d/a.md', '/d/gone.md', '/d/b.md', '/d/c.md'].map((p) => actions.openFileFromPath(p));
    for (const path of ['/d/c.md', '/d/b.md', '/d/gone.md', '/d/a.md']) {
      finish.get(path)!();
      await new Promise((settle) => setTimeout(settle, 0));
    }
    expect(await Promise.all(opened)).toEqual([true, false, true, true]);
    expect(page.tabs.slice(1).map((t) => t.currentFile)).toEqual(['a.md', 'b.md', 'c.md']);
    expect(page.activeId).toBe(page.tabs[3].id);
    expect(page.toasts).toEqual(['打开文件失败: /d/gone.md']);
  });

  it('opens a text already read without reading it again, in turn with paths still being read', async () => {
    let finishSlow!: () => void;
    vi.spyOn(files, 'loadTextFile').mockImplementation(
      (path) => new Promise((resolve) => (finishSlow = () => resolve(`read ${path}`))),
    );
    const opened = [
      actions.openFileFromPath('/d/slow.md'),
      actions.openFileFromPath('/d/known.md', '# known'),
      // A text handed over with a path that is not absolute goes the ordinary way and is refused.
      actions.openFileFromPath('known.md', 'never opened'),
    ];
    await new Promise((settle) => setTimeout(settle, 0));
    expect(page.tabs).toHaveLength(1);
    finishSlow();
    expect(await Promise.all(opened)).toEqual([true, true, false]);
    expect(files.loadTextFile).toHaveBeenCalledTimes(1);
    expect(page.tabs.slice(1).map((t) => [t.currentFile, t.content])).toEqual([
      ['slow.md', 'read /d/slow.md'],
      ['known.md', '# known'],
    ]);
    expect(page.origins.get(page.tabs[2].id)).toEqual({
      path: '/d/known.md',
      faithful: true,
      diskText: '# known',
    });
    expect(page.toasts).toEqual(['打开文件失败: known.md']);
  });

  it('says once, on opening, that a file that is not UTF-8 will be saved as a new file', async () => {
    files.disk.set('/d/photo.png', '\uFFFDPNG\uFFFD');
    await actions.openFileFromPath('/d/photo.png');
    expect(page.toasts).toEqual(['「photo.png」不是 UTF-8 编码，保存时将另存为新文件']);
  });

  it.each([
    ['a missing file', '/d/none.md'],
    ['a bare name, never resolved against the working folder', 'plan.md'],
    ['an empty path', ''],
  ])('refuses %s with its toast', async (_, path) => {
    files.disk.set('plan.md', 'must not be read');
    expect(await actions.openFileFromPath(path)).toBe(false);
    expect(page.tabs).toHaveLength(1);
    expect(page.toasts).toEqual([`打开文件失败: ${path}`]);
    expect(files.reads.filter((p) => !p.startsWith('/'))).toEqual([]);
  });

  it('re-opens recent files read-only, a lost file leaving the menu open', async () => {
    files.disk.set('/d/a.md', 'A again');
    await actions.openRecentFile({ name: 'a.md', path: '/d/a.md', timestamp: 1 });
    expect(page.tabs[1]).toMatchObject({ content: 'A again', currentFile: 'a.md', readOnly: true });
    expect(page.origins.get(page.tabs[1].id)?.path).toBe('/d/a.md');
    expect(page.recentMenuOpen).toBe(false);

    page.recentMenuOpen = true;
    await actions.openRecentFile({ name: 'gone.md', path: '/d/gone.md', timestamp: 1 });
    expect(page.toasts).toEqual(['无法打开「gone.md」（文件可能已被移动或删除）']);
    expect(page.recentMenuOpen).toBe(true);

    await actions.openRecentFile({ name: 'kept.md', content: 'kept text', timestamp: 1 });
    expect(page.tabs[2]).toMatchObject({ content: 'kept text', currentFile: 'kept.md', readOnly: true });
    expect(page.origins.has(page.tabs[2].id)).toBe(false);
    expect(page.recent).toEqual([]);
  });
});

describe('saving', () => {
  it('writes a document opened by path back to its own file, keeping the name it shows', async () => {
    files.disk.set('/home/u/notes/plan.md', 'old');
    await actions.openFileFromPath('/home/u/notes/plan.md');
    const tab = page.edit(page.tabs[1], 'new text');
    expect(await actions.handleSaveFile(tab)).toBe(true);
    expect(files.writes).toEqual([['/home/u/notes/plan.md', 'new text']]);
    expect(files.saveDialogs).toEqual([]);
    expect(page.tab(tab.id)).toMatchObject({ currentFile: 'plan.md', initialSavedContent: 'new text' });
    expect(page.toasts).toEqual(['文件已保存']);
    expect(page.draftRemovedFor).toBe(tab.id);
  });

  it('writes an unchanged tab with a file all the same', async () => {
    const tab = page.addTab('same', 'a.md', { path: '/d/a.md', faithful: true });
    expect(await actions.handleSaveFile(tab)).toBe(true);
    expect(files.writes).toEqual([['/d/a.md', 'same']]);
    expect(page.toasts).toEqual(['文件已保存']);
  });

  it.each([
    ['a new tab', '# 周报\n内容', null, undefined, '周报.md'],
    ['a restored draft', 'text', '草稿-笔记.md', undefined, '草稿-笔记.md'],
    ['a draft of a saved path', 'text', '草稿-/home/u/plan.md', undefined, 'plan.md'],
    ['a name without a document suffix', 'text', 'notes', undefined, 'notes.md'],
    [
      'a file read with replacement characters',
      'caption\n\uFFFD\uFFFD',
      'photo.png',
      { path: '/d/photo.png', faithful: false },
      '/d/caption.md',
    ],
  ])('saves %s through the dialog, proposing %s', async (_, content, currentFile, origin, proposed) => {
    const tab = page.addTab(content, currentFile, origin);
    files.saveAnswers.push('/out/chosen.md');
    expect(await actions.handleSaveFile(tab)).toBe(true);
    expect(files.saveDialogs).toEqual([
      { defaultPath: proposed, filters: [{ name: 'Markdown', extensions: ['md', 'markdown'] }] },
    ]);
    expect(files.writes).toEqual([['/out/chosen.md', content]]);
    expect(page.tab(tab.id)?.currentFile).toBe('/out/chosen.md');
    expect(page.origins.get(tab.id)).toEqual({ path: '/out/chosen.md', faithful: true, diskText: content });
  });

  it('after a save through the dialog, the next save writes there without asking', async () => {
    const tab = page.addTab('one');
    files.saveAnswers.push('/out/one.md');
    await actions.handleSaveFile(tab);
    await actions.handleSaveFile(page.edit(page.tab(tab.id)!, 'two'));
    expect(files.saveDialogs).toHaveLength(1);
    expect(files.writes).toEqual([
      ['/out/one.md', 'one'],
      ['/out/one.md', 'two'],
    ]);
  });

  describe('over a file that another program changed since it was read', () => {
    beforeEach(async () => {
      files.disk.set('/d/a.md', 'line one');
      await actions.openFileFromPath('/d/a.md');
      page.edit(page.tabs[1], 'line one\nmine');
      files.disk.set('/d/a.md', 'line one\ntheirs');
    });

    it.each([
      ['overwrite', null, true, [['/d/a.md', 'line one\nmine']], 'line one\nmine'],
      ['saveAs', '/d/copy.md', true, [['/d/copy.md', 'line one\nmine']], 'line one\ntheirs'],
      ['saveAs', null, false, [], 'line one\ntheirs'],
      ['cancel', null, false, [], 'line one\ntheirs'],
    ] as const)('answered %s (dialog: %s)', async (answer, dialogAnswer, saved, writes, leftOnDisk) => {
      page.diskChangeAnswers.push(answer);
      files.saveAnswers.push(dialogAnswer);
      expect(await actions.handleSaveFile(page.tabs[1])).toBe(saved);
      expect(page.diskChangeQuestions).toEqual(['a.md']);
      expect(files.writes).toEqual(writes);
      expect(files.disk.get('/d/a.md')).toBe(leftOnDisk);
      if (answer === 'saveAs') {
        // The dialog starts at the file itself, in its folder.
        expect(files.saveDialogs.map((d) => d.defaultPath)).toEqual(['/d/a.md']);
      }
      if (saved) expect(page.tab(page.tabs[1].id)?.initialSavedContent).toBe('line one\nmine');
    });

    it('asks nothing when the file holds what was last written, or is gone', async () => {
      page.diskChangeAnswers.push('overwrite');
      await actions.handleSaveFile(page.tabs[1]);
      // Written over on purpose: from now on the file holds our text, and a save just writes.
      await actions.handleSaveFile(page.edit(page.tabs[1], 'third'));
      files.disk.delete('/d/a.md');
      await actions.handleSaveFile(page.edit(page.tabs[1], 'fourth'));
      expect(page.diskChangeQuestions).toEqual(['a.md']);
      expect(files.disk.get('/d/a.md')).toBe('fourth');
    });
  });

  describe('over a path that no longer names the file that was opened', () => {
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    beforeEach(async () => {
      files.disk.set('/d/a.md', 'text');
      await actions.openFileFromPath('/d/a.md');
      await settle();
      page.edit(page.tabs[1], 'text\nmine');
    });

    it.each([
      // The target of a dangling link would be created with the note's text.
      ['a dangling link', 'link', null],
      ['a link to another file with the same text', 'link', 'text'],
      ['a folder', 'folder', null],
      ['a pipe', 'other', null],
    ] as const)('asks before writing when it is now %s', async (_, kind, text) => {
      files.kinds.set('/d/a.md', kind);
      if (text === null) files.disk.delete('/d/a.md');
      else files.disk.set('/d/a.md', text);
      expect(await actions.handleSaveFile(page.tabs[1])).toBe(false);
      expect(page.diskChangeQuestions).toEqual(['a.md']);
      expect(files.writes).toEqual([]);
    });

    it('writes without asking while it is still a file, or once it is gone', async () => {
      expect(await actions.handleSaveFile(page.tabs[1])).toBe(true);
      files.disk.delete('/d/a.md');
      expect(await actions.handleSaveFile(page.edit(page.tabs[1], 'again'))).toBe(true);
      expect(page.diskChangeQuestions).toEqual([]);
      expect(files.disk.get('/d/a.md')).toBe('again');
    });

    it('writes through a link that was a link when it was opened', async () => {
      files.disk.set('/d/link.md', 'linked');
      files.kinds.set('/d/link.md', 'link');
      await actions.openFileFromPath('/d/link.md');
      await settle();
      expect(await actions.handleSaveFile(page.edit(page.tabs[2], 'linked too'))).toBe(true);
      expect(page.diskChangeQuestions).toEqual([]);
    });
  });

  it('never writes the replacement characters over the bytes they stand for', async () => {
    files.disk.set('/d/photo.png', '\uFFFDPNG\uFFFD');
    await actions.openFileFromPath('/d/photo.png');
    files.saveAnswers.push(null);
    expect(await actions.handleSaveFile(page.tabs[1])).toBe(false);
    expect(files.writes).toEqual([]);
    expect(files.disk.get('/d/photo.png')).toBe('\uFFFDPNG\uFFFD');
  });

  it.each([
    ['a cancelled dialog', () => files.saveAnswers.push(null), []],
    ['a failed dialog', () => files.saveAnswers.push(new Error('dialog failed')), ['保存失败']],
    [
      'a failed write',
      () => {
        files.saveAnswers.push('/out/x.md');
        files.failWrites = true;
      },
      ['保存失败'],
    ],
  ])('%s leaves the tab and the draft as they were', async (_, arrange, toasts) => {
    const tab = page.edit(page.tabs[0], 'typed');
    arrange();
    expect(await actions.handleSaveFile(tab)).toBe(false);
    expect(page.tab(tab.id)).toMatchObject({ currentFile: null, initialSavedContent: '' });
    expect(page.toasts).toEqual(toasts);
    expect(page.draft).toBe('draft');
  });

  it('saves the active tab when none is given, and marks saved only the text that was written', async () => {
    const tab = page.addTab('v1', 'a.md', { path: '/d/a.md', faithful: true });
    const edited = page.edit(tab, 'v2');
    const saving = actions.handleSaveFile();
    page.edit(edited, 'v3 typed during the save');
    await saving;
    expect(files.writes).toEqual([['/d/a.md', 'v2']]);
    expect(page.tab(tab.id)).toMatchObject({
      content: 'v3 typed during the save',
      initialSavedContent: 'v2',
    });
  });

  it('leaves a tab closed during the save alone', async () => {
    const tab = page.addTab('x');
    files.saveAnswers.push('/out/x.md');
    const saving = actions.handleSaveFile(tab);
    page.tabs = page.tabs.filter((t) => t.id !== tab.id);
    expect(await saving).toBe(true);
    expect(page.tabs.map((t) => t.id)).not.toContain(tab.id);
  });
});
