import { describe, expect, it } from 'vitest';
import {
  addSnippet,
  BUILT_IN_SNIPPETS,
  deleteSnippet,
  parseStoredSnippets,
  snippetBlock,
  updateSnippet,
  type CodeSnippet,
} from './codeSnippets';

const snippet = (id: number, name = `s${id}`): CodeSnippet => ({ id, name, language: 'js', code: 'x' });

describe('stored snippets', () => {
  it.each([
    ['nothing stored', null, BUILT_IN_SNIPPETS.map((s) => s.id)],
    ['broken JSON', '[{', []],
    ['an object instead of a list', '{"id":1}', []],
    ['JSON null', 'null', []],
    ['an empty list', '[]', []],
  ])('%s', (_, stored, ids) => {
    expect(parseStoredSnippets(stored).map((s) => s.id)).toEqual(ids);
  });

  it('drops entries of the wrong shape and keeps the rest in order', () => {
    const stored = JSON.stringify([
      snippet(5),
      null,
      'text',
      { id: '6', name: 'a', language: 'js', code: '' },
      { id: 7, name: 'b', language: 'js' },
      { id: Number.NaN, name: 'c', language: 'js', code: '' },
      snippet(8),
    ]);
    expect(parseStoredSnippets(stored)).toEqual([snippet(5), snippet(8)]);
  });

  it('gives an entry that repeats an earlier id a fresh one, so deleting one keeps the other', () => {
    const list = parseStoredSnippets(JSON.stringify([snippet(9, 'first'), snippet(9, 'second'), snippet(3)]));
    expect(new Set(list.map((s) => s.id)).size).toBe(3);
    expect(list[0]).toEqual(snippet(9, 'first'));
    expect(deleteSnippet(list, 9).map((s) => s.name)).toEqual(['second', 's3']);
  });

  it('hands out distinct ids for snippets added in the same millisecond', () => {
    const now = 1_700_000_000_000;
    const twice = addSnippet(addSnippet([], now), now);
    expect(twice.map((s) => s.id)).toEqual([now, now + 1]);
    expect(deleteSnippet(twice, now)).toHaveLength(1);
    // A clock behind the ids already stored still gives a new one.
    expect(addSnippet([snippet(now + 50)], now).map((s) => s.id)).toEqual([now + 50, now + 51]);
    expect(twice[0]).toMatchObject({ name: '新代码片段', language: 'javascript', code: '// 在此输入代码' });
  });

  it('updates only the named fields of the one snippet and never its id', () => {
    const list = [snippet(1), snippet(2)];
    expect(updateSnippet(list, 2, { name: 'n', id: 1 } as Partial<CodeSnippet>)).toEqual([
      snippet(1),
      { ...snippet(2), name: 'n' },
    ]);
  });
});

describe('snippet block', () => {
  it('fills every placeholder with its default, also when the same number repeats', () => {
    const react = BUILT_IN_SNIPPETS[1];
    const block = snippetBlock(react);
    expect(block.startsWith('\n```jsx\nimport React')).toBe(true);
    expect(block.endsWith('export default ComponentName;\n```\n')).toBe(true);
    expect(block.match(/ComponentName/g)).toHaveLength(2);
    expect(block).not.toContain('${');
  });

  it('fills an empty default with nothing and leaves text that is no placeholder alone', () => {
    expect(snippetBlock({ id: 1, name: 'n', language: '', code: 'a${1:}b ${x} $1' })).toBe(
      '\n```\nab ${x} $1\n```\n',
    );
  });
});
