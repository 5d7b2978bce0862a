import { afterEach, describe, expect, it } from 'vitest';
import type { StartupDocument } from '../shell';
import { AUTOSAVE_DRAFT_KEY } from './documents';
import { documentsAtStart } from './documentsAtStart';

const a = { path: '/home/u/a.md', content: 'A' };
const b = { path: '/home/u/b.md', content: 'B' };

afterEach(() => localStorage.clear());

describe('the handed documents that are tabs of the first render', () => {
  it.each<[string, StartupDocument[] | null, string[]]>([
    ['nothing handed (a reload)', null, []],
    ['every one read', [a, b], ['a.md', 'b.md']],
    ['up to the first the page must read', [a, { path: '/home/u/x.md' }, b], ['a.md']],
    ['up to the first with a relative path', [{ path: 'a.md', content: 'A' }, b], []],
    ['a read but empty document', [{ path: '/home/u/e.md', content: '' }], ['e.md']],
  ])('%s', (_, handed, names) => {
    expect(documentsAtStart(handed).map((d) => d.currentFile)).toEqual(names);
  });

  it('none while a draft waits to be restored, so its tab stays first', () => {
    const draft = (content: string) => JSON.stringify({ content, fileName: 'n.md', timestamp: 1 });
    localStorage.setItem(AUTOSAVE_DRAFT_KEY, draft('unsaved words'));
    expect(documentsAtStart([a])).toEqual([]);
    // An empty draft restores nothing.
    localStorage.setItem(AUTOSAVE_DRAFT_KEY, draft(''));
    expect(documentsAtStart([a])).toEqual([{ ...a, currentFile: 'a.md' }]);
  });
});
