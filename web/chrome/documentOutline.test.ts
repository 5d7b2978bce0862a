import { describe, expect, it } from 'vitest';
import { computeOutline, nextOutline, type OutlineState } from './documentOutline';
import { statusCounts } from './statusCounts';

const outline = (text: string) =>
  computeOutline(text.split('\n')).map(({ level, text: t, lineIndex }) => [level, t, lineIndex]);

describe('outline of a text', () => {
  it.each([
    ['an empty text', '', []],
    [
      'levels one to six, numbered in line order',
      '# a\n## b\n###### f',
      [
        [1, 'a', 0],
        [2, 'b', 1],
        [6, 'f', 2],
      ],
    ],
    ['seven number signs', '####### seven', []],
    ['no space after the signs', '#tag\n##x', []],
    ['a sign and one space only', '# \n#', []],
    ['a further blank after the space makes an empty heading', '#  ', [[1, '', 0]]],
    ['two spaces and trailing blanks trimmed', '##  spaced  ', [[2, 'spaced', 0]]],
    [
      'a tab and an ideographic space count as white space',
      '#\ttab\n#\u3000全角',
      [
        [1, 'tab', 0],
        [1, '全角', 1],
      ],
    ],
    ['a heading not at the line start', ' # indented\ntext # not', []],
    ['setext underlines are not headings', 'Title\n=====\nSub\n---', []],
    ['headings inside a code fence are listed', '```\n# in fence\n```', [[1, 'in fence', 1]]],
    [
      'headings of a text with CRLF line ends',
      '# one\r\ntext\r\n## two \r\n',
      [
        [1, 'one', 0],
        [2, 'two', 2],
      ],
    ],
    [
      'the last line of a CRLF text has no carriage return',
      '# one\r\n# last',
      [
        [1, 'one', 0],
        [1, 'last', 1],
      ],
    ],
    ['a carriage return alone is no heading text', '#\r\n# \r\n', []],
    ['a lone carriage return inside the line', '# a\rb', []],
    ['only one carriage return belongs to the line break', '# a\r\r\n', []],
  ])('%s', (_, text, expected) => {
    expect(outline(text)).toEqual(expected);
  });

  it('numbers entries from 1', () => {
    expect(computeOutline(['x', '# a', 'y', '## b']).map((entry) => entry.id)).toEqual([1, 2]);
  });
});

describe('outline kept up to date across edits', () => {
  // Edits as the editor makes them: untouched lines stay the very same strings.
  function edit(lines: string[], at: number, remove: number, insert: string[]): string[] {
    const next = lines.slice();
    next.splice(at, remove, ...insert);
    return next;
  }

  it.each([
    ['typing in a body line', 5, 1, ['body text typed']],
    ['typing inside a heading', 2, 1, ['## renamed']],
    ['a new heading line', 4, 0, ['### added']],
    ['a heading turned into text', 0, 1, ['plain']],
    ['lines removed above later headings', 1, 3, []],
    ['a paste of many lines', 6, 0, ['# p1', 'x', '## p2', 'y']],
    ['the whole text replaced', 0, 10, ['# other']],
    ['the last line edited', 9, 1, ['#### end']],
  ])('%s gives the outline of the new text', (_, at, remove, insert) => {
    const lines = ['# one', 'a', '## two', 'b', 'c', 'd', '### three', 'e', 'f', 'g'];
    const previous = nextOutline(null, lines);
    const next = edit(lines, at, remove, insert);
    expect(nextOutline(previous, next).entries).toEqual(computeOutline(next));
  });

  it('agrees with a fresh computation over a long run of random edits', () => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const pieces = ['# h1', '## h2', 'text', '', '```', '####### no', '#  x  ', 'a\r', '# crlf\r'];
    let lines = ['# start'];
    let state: OutlineState = nextOutline(null, lines);
    for (let step = 0; step < 2000; step += 1) {
      const at = random(lines.length + 1);
      const remove = Math.min(random(3), lines.length - at);
      const insert = Array.from({ length: random(3) }, () => pieces[random(pieces.length)]);
      const next = edit(lines, at, remove, insert);
      if (next.length === 0) next.push('');
      state = nextOutline(state, next);
      lines = next;
      expect(state.entries).toEqual(computeOutline(lines));
    }
  });

  it('keeps the same list while no heading changes, even in a long note', () => {
    const lines = Array.from({ length: 20000 }, (_, i) => (i % 100 === 0 ? `## section ${i}` : `line ${i}`));
    const first = nextOutline(null, lines);
    const typed = edit(lines, 10001, 1, ['line 10001x']);
    expect(nextOutline(first, typed).entries).toBe(first.entries);
    // A line break moves every later heading down; those before it stay the same objects.
    const broken = edit(lines, 10001, 1, ['line', ' 10001']);
    const after = nextOutline(first, broken).entries;
    expect(after).not.toBe(first.entries);
    expect(after[0]).toBe(first.entries[0]);
    expect(after[101].lineIndex).toBe(10101);
  });
});

describe('status counts', () => {
  it.each([
    ['an empty text', '', 0, 1],
    ['three lines ending in a line feed', 'a\nb\nc\n', 6, 4],
    ['a CRLF counts as one line break', 'a\r\nb\r\n', 4, 3],
    ['a carriage return not before a line feed counts', 'a\rb\r', 4, 1],
    ['characters outside the basic plane count two code units', '😀', 2, 1],
  ])('%s', (_, text, characters, lines) => {
    expect(statusCounts(text, text.split('\n'))).toEqual({ characters, lines });
  });
});
