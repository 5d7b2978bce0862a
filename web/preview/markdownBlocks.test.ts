import { Marked } from 'marked';
import { describe, expect, it } from 'vitest';
import { markdownBlocks, parseInBlocks } from './markdownBlocks';
import { setextShortcut } from './setextShortcut';

const markdown = new Marked({ gfm: true, breaks: true });
const withShortcut = new Marked({ gfm: true, breaks: true }, setextShortcut);

// Lines chosen to exercise every context that can reach across a blank line or end early: fences
// (valid, invalid, indented, closing variants), raw HTML of each kind, lists with lazy and indented
// content, quotes, tables, indented code, tabs, link definitions used before and after. The rare
// ones stop the cutting for the rest of a document, so they are drawn less often.
const COMMON = [
  '',
  '',
  '',
  ' ',
  '\t',
  '# Heading',
  '## Sub *em*',
  '#not heading',
  'Setext',
  '===',
  '---',
  '***',
  '___',
  'plain text',
  'more *em* **strong** `code` and <b>b</b>',
  'see [the ref][r] and [r]',
  '[r]: https://example.com/r "T"',
  '- item',
  '* item',
  '+ item',
  '1. one',
  '2) two',
  '-',
  '  - nested',
  '  continued',
  '   three spaces',
  '    indented code',
  '\tTab code',
  ' \tmixed',
  '> quote',
  '>',
  '> - quoted item',
  '> ```',
  '```',
  '```js',
  '``` a`b',
  '~~~',
  '~~~~ info',
  '````',
  '```~',
  '    ```',
  '\t```',
  '</pre>',
  '<pre></pre>',
  '<!-- closed -->',
  '<!-->',
  '-->',
  '?>',
  ']]>',
  '</script>',
  '| a | b |',
  '|---|:-:|',
  '| 1 | 2 |',
];
const RARE = [
  '<pre>',
  '  ```',
  '   ~~~',
  '<PRE class="x">',
  '<script>',
  '<style>x{}</style>',
  '<div>',
  '</div>',
  '<!-- open',
  '<?php',
  '<!DOCTYPE html>',
  '<!X open',
  '>',
  '<![CDATA[',
  '  <pre>',
  '<span>x</span>',
  '<textarea>',
  '\u00a0',
  '  ===',
  '--- ',
  ' =',
  'Title\twith tab',
];

function random(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function randomDocument(seed: number): string {
  const next = random(seed);
  const count = 20 + Math.floor(next() * 60);
  const pick = (lines: string[]) => lines[Math.floor(next() * lines.length)];
  return Array.from({ length: count }, () => pick(next() < 0.97 ? COMMON : RARE)).join('\n');
}

describe('lexing in pieces, and the setext shortcut', () => {
  it('gives what converting the whole text gives, over thousands of mixed documents cut at every chance', () => {
    let cuts = 0;
    for (let seed = 1; seed <= 5000; seed++) {
      const text = randomDocument(seed);
      cuts += markdownBlocks(text, 1).length - 1;
      const whole = markdown.parse(text);
      expect(parseInBlocks(markdown, text, 1), `document ${seed}:\n${text}`).toBe(whole);
      expect(withShortcut.parse(text), `document ${seed} with the setext shortcut:\n${text}`).toBe(whole);
    }
    expect(cuts).toBeGreaterThan(3000); // the comparison is only worth something if cuts happen
  });

  it.each([
    ['a fence holding blank lines and headings', '```\ncode\n\n# not a heading\n\n```\n\n# heading'],
    ['a raw block holding blank lines', '<pre>\n\n# inside\n\n</pre>\n\n# after'],
    ['a comment holding blank lines', 'text\n\n<!--\n\n# inside\n\n-->\n\n# after'],
    ['a loose list', '- a\n\n- b\n\n  para in b\n\n- c\n\nafter'],
    ['references defined after use', '[x][r]\n\n# h\n\n[r]: https://example.com/r'],
    ['Windows line ends', '# a\r\n\r\ntext\r\n\r\n```\r\n\r\nx\r\n```\r\n'],
  ])('keeps %s intact', (_name, text) => {
    expect(parseInBlocks(markdown, text, 1)).toBe(markdown.parse(text));
  });
});

describe('markdownBlocks', () => {
  it('cuts only before column-0 lines after a blank line, and the pieces join to the text', () => {
    const text = 'a\n\n# b\n\n- c\n\n  d\n\ne\nf\n\n    g\n\nh';
    const pieces = markdownBlocks(text, 1);
    expect(pieces.join('')).toBe(text);
    expect(pieces.map((piece) => piece.split('\n')[0])).toEqual(['a', '# b', 'e', 'h']);
  });

  it.each([
    ['an indented fence', 'a\n\n  ```\nx\n  ```\n\nb\n\nc'],
    ['a raw block that may be lazy text', '- a\n<pre>\n\nb\n</pre>\n\nc'],
    ['a fence right after a line of HTML', '<div>\n```\n\nb\n```\n\nc'],
    ['a declaration whose line goes on after it closes', '<!X\n> ```\n\nb\n\nc'],
  ])('stops cutting after %s', (_name, text) => {
    expect(markdownBlocks(text, 1)).toEqual([text]);
  });

  it('leaves pieces of at least the minimum size', () => {
    const text = Array.from({ length: 200 }, (_, i) => `paragraph ${i}`).join('\n\n');
    const pieces = markdownBlocks(text, 100);
    expect(pieces.slice(0, -1).every((piece) => piece.length >= 100)).toBe(true);
    expect(pieces.length).toBeGreaterThan(20);
  });
});
