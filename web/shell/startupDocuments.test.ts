import { afterEach, describe, expect, it } from 'vitest';
import { forget_startup_documents, startup_documents } from './startupDocuments';

afterEach(() => forget_startup_documents());

describe('startup_documents', () => {
  it.each([
    ['nothing handed over', undefined, null],
    ['something that is not a list', { path: '/d/a.md' }, null],
    ['an empty list', [], []],
    [
      'entries of another shape skipped, the rest kept in order',
      [
        { path: '/d/a.md', content: '# A' },
        null,
        { path: '' },
        { path: 7 },
        { path: '/d/b.md', content: 1 },
        { path: '/d/c.md' },
      ],
      [{ path: '/d/a.md', content: '# A' }, { path: '/d/c.md' }],
    ],
  ])('%s', (_, handed, expected) => {
    window.__quillmereStartupDocuments = handed;
    expect(startup_documents()).toEqual(expected);
  });

  it('keeps the documents until they are forgotten', () => {
    window.__quillmereStartupDocuments = [{ path: '/d/a.md', content: '' }];
    expect(startup_documents()).toEqual([{ path: '/d/a.md', content: '' }]);
    expect(startup_documents()).toEqual([{ path: '/d/a.md', content: '' }]);
    forget_startup_documents();
    expect(startup_documents()).toBeNull();
    expect('__quillmereStartupDocuments' in window).toBe(false);
  });
});
