import { describe, expect, it } from 'vitest';
import { suggestFileName } from './suggestedName';

describe('suggestFileName', () => {
  it.each([
    ['heading with forbidden characters', '# 项目/计划: 第二版\ntext', '项目计划 第二版'],
    ['empty lines, then a line with an asterisk', '\n\n  \nHello*\nmore', 'Hello'],
    ['empty text', '', 'untitled'],
    ['only blank lines', '\n \n\t\n', 'untitled'],
    ['a long first line is cut to 50', 'a'.repeat(80), 'a'.repeat(50)],
    ['heading found below plain lines', 'intro line\n## Real Title', 'Real Title'],
    ['blank heading is skipped by both rules', '#    \nSecond', 'Second'],
    ['heading made of forbidden characters only', '# ???\n## Next', 'Next'],
    ['seven number signs is no heading', '####### deep\n# Top', 'Top'],
    ['heading still ending in a carriage return', '# Title\r\nbody', ' Title'],
    ['no white space after the number signs', '#Tag\n# Head', 'Head'],
    ['number signs are removed from plain lines', '#Tag line', 'Tag line'],
  ])('%s', (_, text, expected) => {
    expect(suggestFileName(text)).toBe(expected);
  });

  it('never cuts a character made of two code units in half', () => {
    const name = suggestFileName(`${'a'.repeat(49)}😀tail`);
    expect(name).toBe('a'.repeat(49));
    expect(suggestFileName(`${'a'.repeat(48)}😀tail`)).toBe(`${'a'.repeat(48)}😀`);
  });
});
