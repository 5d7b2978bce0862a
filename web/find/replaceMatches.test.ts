import { describe, expect, it } from 'vitest';
import { displayToRealOffset } from '../editor/offsetMapping';
import { buildFindText, dropFolded } from './findText';
import { MATCH_LIMIT, searchText, type FindMatch } from './findSearch';
import { replaceMatches } from './replaceMatches';

const IMAGE = '![x](data:image/png;base64,AAAA)';

function matchesOf(realText: string, query: string, useRegex = false) {
  const text = buildFindText(realText.split('\n'));
  const result = searchText(text.displayText, { query, caseSensitive: false, useRegex });
  if (!('matches' in result)) throw new Error(result.error);
  return { text, matches: dropFolded(result.matches, text.folded) };
}

/** Match by match from the last one, each mapped on its own: slow, but plainly right. */
function replaceOneByOne(realText: string, query: string, replacement: string): string {
  const { text, matches } = matchesOf(realText, query);
  let out = realText;
  for (let i = matches.length - 1; i >= 0; i--) {
    const s = displayToRealOffset(text.displayLines, text.realLines, matches[i].start);
    const e = displayToRealOffset(text.displayLines, text.realLines, matches[i].end);
    out = out.slice(0, s) + replacement + out.slice(e);
  }
  return out;
}

function replaceAllOf(realText: string, query: string, replacement: string, useRegex = false): string {
  const { text, matches } = matchesOf(realText, query, useRegex);
  return replaceMatches(realText, text.displayLines, text.realLines, matches, replacement);
}

describe('replacing matches in the real text', () => {
  it.each([
    ['around image lines', `ab\n${IMAGE}\nab ${IMAGE} ab\nab`, 'ab', 'XYZ'],
    ['a match that ends where a fold text begins', `a\n${IMAGE}\na`, 'a\n', '-'],
    ['a match that begins where a fold text ends', `${IMAGE}\nb\n${IMAGE}`, '\nb', '+'],
    ['CRLF lines', 'ab\r\ncd\r\nab', 'ab', 'z'],
    ['matches at both ends of the text', 'abxab', 'ab', ''],
  ])('in one sweep, as one by one: %s', (_name, realText, query, replacement) => {
    expect(replaceAllOf(realText, query, replacement)).toBe(replaceOneByOne(realText, query, replacement));
  });

  // Only a picture's reference folds; the words beside it are shown, found and replaced, and the
  // reference itself comes through every replacement unchanged.
  it.each([
    ['the word after a picture', `see ${IMAGE} above`, 'above', 'below', `see ${IMAGE} below`],
    ['the word before a picture', `see ${IMAGE} above`, 'see', 'look', `look ${IMAGE} above`],
    ['around two pictures of a line', `a ${IMAGE} a ![y](v) a`, 'a', 'b', `b ${IMAGE} b ![y](v) b`],
    ['right against both sides of a picture', `q${IMAGE}q`, 'q', 'QQ', `QQ${IMAGE}QQ`],
    ['not the fold text itself', `图片 ${IMAGE} 图片`, '图片', 'P', `P ${IMAGE} P`],
    ['a CRLF line with a picture', `go ${IMAGE} on\r\nnext`, 'on', 'ON', `go ${IMAGE} ON\r\nnext`],
  ])('on a line with a picture: %s', (_name, realText, query, replacement, expected) => {
    expect(replaceAllOf(realText, query, replacement)).toBe(expected);
    expect(replaceOneByOne(realText, query, replacement)).toBe(expected);
  });

  it('drops a match that reaches into a fold text, keeping the others on its line', () => {
    const realText = `x ${IMAGE} x`;
    // "x [" takes the fold text's first character; the last "x" stays clear of it.
    expect(replaceAllOf(realText, 'x \\[|x$', '_', true)).toBe(`x ${IMAGE} _`);
  });

  it('keeps image lines whole and inserts the replacement literally', () => {
    const realText = `cat\n${IMAGE}\ncat`;
    expect(replaceAllOf(realText, 'c(a)t', '$1 $& $$', true)).toBe(`$1 $& $$\n${IMAGE}\n$1 $& $$`);
  });

  it('replaces an emoji whole, leaving no half behind', () => {
    const out = replaceAllOf('a😀b', '.', '_', true);
    expect(out).toBe('___');
    expect(/[\uD800-\uDFFF]/.test(out)).toBe(false);
  });

  it('replaces at most the match limit in a text with more occurrences', () => {
    const realText = 'ab\n'.repeat(6000);
    const out = replaceAllOf(realText, 'ab', 'c');
    expect(out.split('c').length - 1).toBe(MATCH_LIMIT);
    expect(out.split('ab').length - 1).toBe(1000);
  });

  it('maps many matches of a long text the same as the mapping of one offset', () => {
    const lines = Array.from({ length: 400 }, (_, i) => (i % 7 === 3 ? IMAGE : `line ${i} x`));
    const realText = lines.join('\n');
    const { text, matches } = matchesOf(realText, 'x');
    const single = (m: FindMatch) => displayToRealOffset(text.displayLines, text.realLines, m.start);
    const out = replaceMatches(realText, text.displayLines, text.realLines, matches, 'Y');
    expect(out).toBe(replaceOneByOne(realText, 'x', 'Y'));
    expect(realText.slice(single(matches[5]), single(matches[5]) + 1)).toBe('x');
  });
});
