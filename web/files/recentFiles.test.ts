import { describe, expect, it } from 'vitest';
import {
  MAX_RECENT_FILES,
  RECENT_FILES_KEY,
  readRecentFiles,
  withRecentFile,
  type RecentFile,
} from './recentFiles';

const T = 1000;

describe('withRecentFile', () => {
  it('moves a file opened again to the front and keeps it once', () => {
    const list: RecentFile[] = [
      { name: 'b.md', path: '/d/b.md', timestamp: 2 },
      { name: 'a.md', path: '/d/a.md', timestamp: 1 },
    ];
    expect(withRecentFile(list, 'a.md', 'text', '/d/a.md', T)).toEqual([
      { name: 'a.md', path: '/d/a.md', timestamp: T },
      { name: 'b.md', path: '/d/b.md', timestamp: 2 },
    ]);
  });

  it.each<[string, RecentFile[], [string, string | null], RecentFile[]]>([
    [
      'an entry without path is replaced by the file of the same name',
      [{ name: 'a.md', content: 'old', timestamp: 1 }],
      ['a.md', '/d/a.md'],
      [{ name: 'a.md', path: '/d/a.md', timestamp: T }],
    ],
    [
      'paths differing only in letter case are different entries',
      [{ name: 'A.md', path: '/d/A.md', timestamp: 1 }],
      ['a.md', '/d/a.md'],
      [
        { name: 'a.md', path: '/d/a.md', timestamp: T },
        { name: 'A.md', path: '/d/A.md', timestamp: 1 },
      ],
    ],
    [
      'a text without path never matches an entry with a path of that name',
      [{ name: 'a.md', path: '/d/a.md', timestamp: 1 }],
      ['a.md', null],
      [
        { name: 'a.md', content: 'text', timestamp: T },
        { name: 'a.md', path: '/d/a.md', timestamp: 1 },
      ],
    ],
    [
      'only the first matching entry is removed',
      [
        { name: 'x.md', content: '1', timestamp: 2 },
        { name: 'x.md', content: '2', timestamp: 1 },
      ],
      ['x.md', null],
      [
        { name: 'x.md', content: 'text', timestamp: T },
        { name: 'x.md', content: '2', timestamp: 1 },
      ],
    ],
  ])('%s', (_, list, [name, path], expected) => {
    expect(withRecentFile(list, name, 'text', path, T)).toEqual(expected);
  });

  it('the eleventh distinct file pushes the oldest out', () => {
    let list: RecentFile[] = [];
    for (let i = 0; i <= MAX_RECENT_FILES; i++) list = withRecentFile(list, `${i}.md`, '', `/d/${i}.md`, i);
    expect(list).toHaveLength(MAX_RECENT_FILES);
    expect(list[0].path).toBe('/d/10.md');
    expect(list.map((e) => e.path)).not.toContain('/d/0.md');
  });
});

describe('readRecentFiles', () => {
  it.each([
    ['missing key', null, []],
    ['text that does not parse', '{oops', []],
    ['not an array', '{"name":"a"}', []],
    ['null', 'null', []],
    ['an empty object', '{}', []],
    [
      'entries without a name are dropped',
      '[{"name":"a.md","path":"/a.md","timestamp":1},{"x":1},null]',
      [{ name: 'a.md', path: '/a.md', timestamp: 1 }],
    ],
    [
      'entries whose path or text is not text are dropped; a damaged time reads as 0',
      '[{"name":"a","path":5},{"name":"b","content":{}},{"name":"c","content":"x","timestamp":"now"}]',
      [{ name: 'c', content: 'x', timestamp: 0 }],
    ],
  ])('%s', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(RECENT_FILES_KEY, stored);
    expect(readRecentFiles()).toEqual(expected);
  });
});
