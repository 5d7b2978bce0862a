import { describe, expect, it } from 'vitest';
import { dropFolded, buildFindText } from './findText';
import { INVALID_PATTERN, MATCH_LIMIT, searchText, type SearchOptions } from './findSearch';

const plain = (query: string, caseSensitive = false): SearchOptions => ({
  query,
  caseSensitive,
  useRegex: false,
});
const regex = (query: string, caseSensitive = false): SearchOptions => ({
  query,
  caseSensitive,
  useRegex: true,
});

/** The matched texts with their offsets, as "start:text". */
function found(text: string, options: SearchOptions): string[] | string {
  const result = searchText(text, options);
  if ('error' in result) return result.error;
  return result.matches.map(({ start, end }) => `${start}:${text.slice(start, end)}`);
}

describe('search', () => {
  it.each<[string, string, SearchOptions, string[] | string]>([
    ['case is ignored by default', 'aAa', plain('a'), ['0:a', '1:A', '2:a']],
    ['case sensitivity keeps only equal case', 'aAa', plain('a', true), ['0:a', '2:a']],
    ['occurrences do not overlap', 'aaaa', plain('aa'), ['0:aa', '2:aa']],
    ['an empty query finds nothing', 'abc', plain(''), []],
    ['plain text is taken literally', 'a.c abc (x)', plain('(x)'), ['8:(x)']],
    ['"^" anchors at the start of the whole text only', '#a\n#b', regex('^#'), ['0:#']],
    ['"." does not cross a line break', 'ab\ncd', regex('b.c'), []],
    ['an expression that does not compile is an error', 'abc', regex('('), INVALID_PATTERN],
    ['only empty matches find nothing', 'abc', regex('x*'), []],
    ['the regular expression ignores case unless asked', 'Ab ab', regex('a.'), ['0:Ab', '3:ab']],
    // "İ" lower-cases to two code units; offsets of a lower-cased copy would all be one too far.
    ['a character that grows when lower-cased', 'İİ abc ABC', plain('abc'), ['3:abc', '7:ABC']],
    ['the same before a regular expression', 'İ xyz', regex('X.z'), ['2:xyz']],
    // Escapes and brackets that only Unicode mode refuses are ordinary expressions here.
    ['an escaped hyphen', 'a-b', regex('a\\-b'), ['0:a-b']],
    ['an escaped underscore', 'snake_case', regex('\\_c'), ['5:_c']],
    ['a brace that starts no count', 'a{1', regex('a{'), ['0:a{']],
    ['a lone closing bracket', 'x]y', regex(']'), ['1:]']],
    ['a class with an escaped hyphen', 'a-b_c', regex('[\\-_]'), ['1:-', '3:_']],
    // On code units "." takes half of an emoji; the match is widened to the whole character.
    ['"." takes a whole emoji', '😀a', regex('.'), ['0:😀', '2:a']],
    ['a match ending inside an emoji takes all of it', 'x😀y', regex('x.'), ['0:x😀']],
    ['a class of emoji takes whole ones', 'x😀😁y', regex('[😀😁]+'), ['1:😀😁']],
  ])('%s', (_name, text, options, expected) => {
    expect(found(text, options)).toEqual(expected);
  });

  it('never splits a surrogate pair, even for a query made of half of one', () => {
    const text = '😀\uD83D';
    // The lone high surrogate at the end is a match; the one inside the emoji is not.
    expect(found(text, plain('\uD83D', true))).toEqual(['2:\uD83D']);
    // Stepping over empty matches moves by whole characters and ends.
    expect(found('😀😀', regex('(?:)'))).toEqual([]);
  });

  it('stops at the match limit and after too many empty matches', () => {
    const many = 'a '.repeat(MATCH_LIMIT + 1000);
    const result = searchText(many, plain('a'));
    expect('matches' in result && result.matches.length).toBe(MATCH_LIMIT);
    const blank = ' '.repeat(300_000) + 'x';
    // More than 100,000 empty matches before the "x": the search gives up with what it has.
    expect(found(blank, regex('x*'))).toEqual([]);
  });
});

describe('matches around folded image lines', () => {
  const IMAGE = '![pic](data:image/png;base64,AAAA)';

  it('does not find the fold texts, and keeps matches that only touch them', () => {
    const text = buildFindText(['ab', IMAGE, 'cd 图片']);
    expect(text.displayText).toBe('ab\n[图片: pic]\ncd 图片');
    expect(text.folded).toEqual([{ start: 3, end: 12 }]);
    const result = searchText(text.displayText, plain('图片'));
    if (!('matches' in result)) throw new Error('no matches');
    // One occurrence inside the fold text, one on the last line: only the latter stays.
    expect(dropFolded(result.matches, text.folded)).toEqual([{ start: 16, end: 18 }]);
    // "ab\n" ends where the fold text begins: kept; "b\n[" reaches into it: dropped.
    expect(
      dropFolded(
        [
          { start: 0, end: 3 },
          { start: 1, end: 4 },
        ],
        text.folded,
      ),
    ).toEqual([{ start: 0, end: 3 }]);
    // A match that starts right after the fold text is kept.
    expect(dropFolded([{ start: 12, end: 14 }], text.folded)).toEqual([{ start: 12, end: 14 }]);
  });

  it('folds only the references of a line, not the words around them', () => {
    const text = buildFindText([`see ${IMAGE} above \r here`]);
    expect(text.displayText).toBe('see [图片: pic] above \u240d here');
    // The lone carriage return's mark stands for that character and may be found.
    expect(text.folded).toEqual([{ start: 4, end: 13 }]);
  });

  it('a line that shows differently without being an image line is not folded', () => {
    // A CRLF line shows without its carriage return; nothing of it is hidden.
    expect(buildFindText(['a\r', 'b']).folded).toEqual([]);
  });
});
