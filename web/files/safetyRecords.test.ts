import { describe, expect, it } from 'vitest';
import { draftRecovery } from './autosaveDraft';
import { snapshotOf, toggledFavorites, type Favorite } from './favorites';
import { buildFileTree, type FileTreeLevel } from './folderTree';
import { VERSION_LIMIT, withVersion, type VersionMap } from './versionHistory';

describe('draft recovery names', () => {
  it.each([
    ['笔记.md', '草稿-笔记.md', '已恢复未保存的草稿（原：笔记.md），保存前请先另存为新文件'],
    ['草稿-草稿-笔记.md', '草稿-笔记.md', '已恢复未保存的草稿（原：笔记.md），保存前请先另存为新文件'],
    // A draft of an older version that kept the whole path is named by its base name.
    ['/home/u/plan.md', '草稿-plan.md', '已恢复未保存的草稿（原：plan.md），保存前请先另存为新文件'],
    // A backslash is part of the name; a carried byte shows as U+FFFD in the toast.
    [
      '<style>x<\\style>.md',
      '草稿-<style>x<\\style>.md',
      '已恢复未保存的草稿（原：<style>x<\\style>.md），保存前请先另存为新文件',
    ],
    [
      'caf\u0000e9.md',
      '草稿-caf\u0000e9.md',
      '已恢复未保存的草稿（原：caf\uFFFD.md），保存前请先另存为新文件',
    ],
    ['草稿-', '恢复的草稿.md', '已恢复未保存的草稿，保存前请先另存为新文件'],
    ['', '恢复的草稿.md', '已恢复未保存的草稿，保存前请先另存为新文件'],
    [
      '我的草稿-1.md',
      '草稿-我的草稿-1.md',
      '已恢复未保存的草稿（原：我的草稿-1.md），保存前请先另存为新文件',
    ],
  ])('a draft of %j opens as %j', (fileName, tabName, toast) => {
    expect(draftRecovery({ content: 'x', fileName, timestamp: 1 })).toEqual({ tabName, toast });
  });
});

describe('versions', () => {
  it('keep the newest twenty of a tab, equal texts included, and ids that stay apart', () => {
    let map: VersionMap = new Map();
    for (let i = 1; i <= VERSION_LIMIT + 1; i += 1)
      map = withVersion(map, 7, i === 21 ? 'v20' : `v${i}`, 1000);
    const list = map.get(7)!;
    expect(list).toHaveLength(VERSION_LIMIT);
    expect(list[0].content).toBe('v2');
    expect(list.slice(-2).map((v) => v.content)).toEqual(['v20', 'v20']);
    expect(new Set(list.map((v) => v.id)).size).toBe(VERSION_LIMIT);
    expect(withVersion(map, 8, '', 2000)).toBe(map);
  });
});

describe('favourites', () => {
  const tab = (content: string, currentFile: string | null = null, path: string | null = null) => ({
    content,
    currentFile,
    path,
  });
  const long = 'a'.repeat(600);

  it('keep 500 UTF-16 units of a long text followed by "..."', () => {
    expect(snapshotOf('a'.repeat(500))).toBe('a'.repeat(500));
    expect(snapshotOf(long)).toBe(`${'a'.repeat(500)}...`);
    // An emoji is two units: the cut counts units, as the rest of the page does.
    expect(snapshotOf('😀'.repeat(300))).toHaveLength(503);
  });

  it('toggle: adding again removes; a changed start adds a second entry', () => {
    const added = toggledFavorites([], tab(long, 'plan.md', '/home/u/plan.md'), 1);
    expect(added).toMatchObject({ added: true, list: [{ name: 'plan.md', path: '/home/u/plan.md' }] });
    expect(toggledFavorites(added.list, tab(long, 'plan.md'), 2)).toEqual({ added: false, list: [] });
    const changed = toggledFavorites(added.list, tab(`b${long}`, 'plan.md'), 3);
    expect(changed.added).toBe(true);
    expect(changed.list).toHaveLength(2);
  });

  it.each<[string, Favorite, ReturnType<typeof tab>, boolean]>([
    [
      'two unnamed texts whose first 500 units agree',
      { name: '未命名.md', path: null, contentSnapshot: snapshotOf(`${long}x`), timestamp: 1 },
      tab(`${long}y`),
      true,
    ],
    [
      'an entry of an earlier release by its whole text',
      { name: 'a.md', path: null, content: 'hi', timestamp: 1 },
      tab('hi', 'a.md'),
      true,
    ],
    [
      'the same text under another name',
      { name: 'a.md', path: null, contentSnapshot: 'hi', timestamp: 1 },
      tab('hi', 'b.md'),
      false,
    ],
  ])('%s: matched = %s', (_, entry, source, matched) => {
    expect(toggledFavorites([entry], source, 2).added).toBe(!matched);
  });

  it('hold at most twenty, newest first', () => {
    let list: Favorite[] = [];
    for (let i = 0; i < 21; i += 1) list = toggledFavorites(list, tab(`t${i}`), i).list;
    expect(list).toHaveLength(20);
    expect(list[0].contentSnapshot).toBe('t20');
  });
});

describe('folder tree', () => {
  type Node = { name: string; path: string; children: Node[] | null };
  const file = (dir: string, name: string): Node => ({ name, path: `${dir}/${name}`, children: null });
  const folder = (dir: string, name: string, ...kids: ((at: string) => Node)[]): Node => ({
    name,
    path: `${dir}/${name}`,
    children: kids.map((kid) => kid(`${dir}/${name}`)),
  });
  const f = (name: string) => (at: string) => file(at, name);
  const d =
    (name: string, ...kids: ((at: string) => Node)[]) =>
    (at: string) =>
      folder(at, name, ...kids);

  /** The tree as nested plain objects: a file shows its path, a folder its children. */
  const shape = (level: FileTreeLevel): unknown =>
    Object.fromEntries(
      [...level].map(([key, entry]) => [key, entry.type === 'file' ? entry.path : shape(entry.children)]),
    );

  it('cuts Linux paths only at "/", so backslashes and line breaks stay in names', () => {
    const root = '/home/u/a\\b';
    const nodes = [d('x\\y', f('new\nline.md'), f('back\\slash.MD'))(root), f('c.txt')(root)];
    expect(shape(buildFileTree(nodes, root).root)).toEqual({
      'x\\y': {
        'new\nline.md': '/home/u/a\\b/x\\y/new\nline.md',
        'back\\slash.MD': '/home/u/a\\b/x\\y/back\\slash.MD',
      },
    });
  });

  it("removes the folder's path only from the front of a path", () => {
    const nodes = [d('home', d('u', f('a.md')))('/home/u')];
    expect(shape(buildFileTree(nodes, '/home/u').root)).toEqual({
      home: { u: { 'a.md': '/home/u/home/u/a.md' } },
    });
  });

  it('takes the root folder and a folder path ending in "/" without a leading empty segment', () => {
    expect(shape(buildFileTree([{ name: 'a.md', path: '/a.md', children: null }], '/').root)).toEqual({
      'a.md': '/a.md',
    });
    expect(shape(buildFileTree([f('a.md')('/home/u')], '/home/u/').root)).toEqual({ 'a.md': '/home/u/a.md' });
  });

  it('keeps files down to six levels below the list and none deeper', () => {
    const chain = (depth: number): ((at: string) => Node) =>
      depth === 0 ? f('deep.md') : d(`l${depth}`, f(`at${depth}.md`), chain(depth - 1));
    const tree = buildFileTree([chain(7)('/r')], '/r');
    const names: string[] = [];
    const collect = (level: FileTreeLevel) => {
      for (const [key, entry] of level) entry.type === 'file' ? names.push(key) : collect(entry.children);
    };
    collect(tree.root);
    expect(names).toEqual(['at7.md', 'at6.md', 'at5.md', 'at4.md', 'at3.md', 'at2.md']);
  });

  it('lists same-named files under their own folders, and an empty folder named like a document as a folder', () => {
    const nodes = [d('one', f('a.md'))('/r'), d('two', f('a.md'))('/r'), d('empty.md')('/r')];
    const tree = buildFileTree(nodes, '/r').root;
    expect(shape(tree)).toEqual({
      one: { 'a.md': '/r/one/a.md' },
      two: { 'a.md': '/r/two/a.md' },
      'empty.md': {},
    });
    expect(tree.get('empty.md')?.type).toBe('folder');
  });

  it('skips damaged nodes of the host answer and ignores an answer that is no list', () => {
    const nodes = [null, 7, { name: 3 }, { name: 'a.md', path: '/r/a.md', children: 'no' }];
    expect(shape(buildFileTree(nodes, '/r').root)).toEqual({ 'a.md': '/r/a.md' });
    expect(buildFileTree({ name: 'a.md' }, '/r').root.size).toBe(0);
  });

  it('stops at 3,000 kept files and says so, counting only documents', () => {
    const many = Array.from({ length: 3001 }, (_, i) => f(`${i}.md`)('/r'));
    const built = buildFileTree([f('x.txt')('/r'), ...many], '/r');
    expect(built.root.size).toBe(3000);
    expect(built.limited).toBe(true);
    expect(buildFileTree(many.slice(0, 2999), '/r').limited).toBe(false);
  });
});
