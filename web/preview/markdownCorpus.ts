// Random Markdown for the tests that compare converting in pieces with converting the whole text.

// Lines chosen to exercise every context that can reach across a blank line or end early: fences
// (valid, invalid, indented, closing variants), raw HTML of each kind, lists with lazy and indented
// content, quotes, tables, indented code, tabs, link definitions used before and after. The rare
// ones stop the cutting for the rest of a document, so they are drawn less often.
export const COMMON = [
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
export const RARE = [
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

export function random(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

/**
 * A document of 20 to 80 lines, mostly from `COMMON`; a `rareShare` of them from `RARE` and the
 * `extra` lines.
 */
export function randomDocument(seed: number, extra: readonly string[] = [], rareShare = 0.03): string {
  const next = random(seed);
  const count = 20 + Math.floor(next() * 60);
  const pick = (lines: readonly string[]) => lines[Math.floor(next() * lines.length)];
  const rare = [...RARE, ...extra];
  return Array.from({ length: count }, () => pick(next() < 1 - rareShare ? COMMON : rare)).join('\n');
}
