import { Marked } from 'marked';
import { describe, expect, it } from 'vitest';
import { showBlocks } from './blockDom';
import { BlockRenderer, type BlockOptions } from './blockRenderer';
import { HtmlSanitizer, SANITIZER_ALLOWED_TAGS } from './HtmlSanitizer';
import { markdownBlocks } from './markdownBlocks';
import { random } from './markdownCorpus';
import { createConverter } from './MarkdownRenderer';
import { packageDocuments } from './packageDocuments.mjs';
import { renderCodeBlock } from './renderCodeBlock';
import { setextShortcut } from './setextShortcut';

const markdown = new Marked({ gfm: true, breaks: true });
markdown.use({ renderer: { code: renderCodeBlock } }, setextShortcut);
const whole = (text: string) => HtmlSanitizer(markdown.parse(text) as string);

// Every piece a group of its own: a border after every block the cutter allows.
const EVERY_BORDER: BlockOptions = { minPieceChars: 1, groupModulus: 1, groupMaxChars: 1 };
const converters = {
  'the page converter': () => createConverter(),
  'a border after every piece': () =>
    new BlockRenderer(
      markdown,
      HtmlSanitizer,
      () => 0,
      EVERY_BORDER,
      undefined,
      new Set(SANITIZER_ALLOWED_TAGS),
    ),
};

/** The element as the page shows the blocks, and as it shows the whole HTML at once. */
function domOf(html: string, blocks?: readonly string[]): HTMLElement {
  const element = document.createElement('div');
  if (blocks) showBlocks(element, html, blocks);
  else element.innerHTML = html;
  element.normalize();
  return element;
}

function expectSameAsWhole(convert: (text: string) => { html: string; blocks: string[] }, text: string) {
  const expected = whole(text);
  const result = convert(text);
  expect(result.html, JSON.stringify(text)).toBe(expected);
  expect(domOf(result.html, result.blocks).isEqualNode(domOf(expected)), JSON.stringify(text)).toBe(true);
}

const x = (n: number) => 'x'.repeat(n);

describe('block-by-block conversion equals converting the whole text', () => {
  // Each text puts a piece border where the lexer or the HTML parser reads across it.
  const cases: [string, string][] = [
    ['a space-tab line that the lexer reads as text', x(251) + '\n\t \t\nb\n'],
    ['a space-tab line inside an HTML block', x(300) + '\n\n<div>\n\t \t\n# Heading?\n'],
    ['a definition title running over a blank line', `[a]: /u "${x(245)}\n\nb"\n\n[a]\n`],
    ['a parenthesised definition title over a blank line', `[a]: /u (${x(245)}\n\nb)\n\n[a]\n`],
    ['a definition label running over a blank line', `[a ${x(260)}\n\nb]: /u\n\n[a ${x(260)} b]\n`],
    ['a bare block tag name before a blank line', x(300) + '\n<div\n\nfoo\n'],
    ['a bare closing tag name before a blank line', x(300) + '\n\n</div\n\nfoo\n\nbar\n'],
    ['a bare details tag at the top', '<details\n\n' + x(300) + '\n\nafter\n'],
    [
      'a dropped element left open at a border',
      `<details>\n<summary>Options${x(240)} 2</summary>\n\nIntro\n- one\n</details>\n- two\n`,
    ],
    [
      'a stray closing tag of a dropped element',
      `<details>\n\n${x(300)}\n\n- one\n\ntext </details> more\n\n- two\n`,
    ],
    ['an open centre element', `<center>\n\n${x(300)}\n\n> quoted\n\n${x(300)}\n`],
    ['an open object in a paragraph', `a <object> b\n\n${x(300)}\n\n- item\n\n${x(300)}\n`],
    ['an unclosed table right after a code block', '```\ncode\n```\n\n<table>\n\ntext\n\n' + x(300) + '\n'],
    ['an unclosed table after a paragraph', `${x(300)}\n\n<table>\n\ntext\n\nmore\n`],
    [
      'an indented fence in a list item that closes',
      `- a\n  \`\`\`\n  code\n\n  more\n  \`\`\`\n\n${x(300)}\n\n# end\n`,
    ],
    [
      'an indented fence that outlives its list item',
      `- a\n  \`\`\`\n  code\n\npara\n  \`\`\`\n  more\n\ntext\n`,
    ],
    ['a list-item fence closed too far left', `- a\n  \`\`\`\n  code\n\`\`\`\npara\n\nmore\n\`\`\`\n`],
    // Labels named like what every plain object inherits, gathered in one block, used in another.
    ['a label named constructor', `[constructor]: /u\n${x(236)}\n\nsee [constructor]\n`],
    ['a label named __proto__', `[__proto__]: /u\n${x(1006)}\n\nsee [__proto__]\n`],
  ];

  for (const [label, make] of Object.entries(converters)) {
    it.each(cases)(`${label}: %s`, (_name, text) => {
      const converter = make();
      expectSameAsWhole((t) => converter.convert(t), text);
    });
  }

  it('cuts a note with fenced code inside list items into many pieces', () => {
    const step = (n: number) =>
      `${n}. Step ${n}\n\n   \`\`\`sh\n   run ${n}\n\n   done\n   \`\`\`\n\n${x(300)}\n`;
    const text = Array.from({ length: 20 }, (_, n) => step(n + 1)).join('\n');
    expect(markdownBlocks(text, undefined, 1).length).toBeGreaterThan(15);
    expectSameAsWhole((t) => createConverter().convert(t), text);
  });
});

describe('work in proportion to the note', () => {
  /** A generated note of at least `size` characters with one tag near the top left open. */
  function noteWithOpenTag(size: number, tag: string): string {
    const parts = [`# Notes\n\nIntro with an open ${tag} here.\n`];
    for (let n = 0; parts.join('\n').length < size; n++) {
      parts.push(
        `## Section ${n}\n\nSome *text* with \`code\` and a [link](https://e.com/${n}).\n\n- one\n- two\n`,
      );
    }
    return parts.join('\n');
  }

  it.each([
    ['<b>', 25_000],
    ['<div>', 50_000],
    ['<object>', 25_000],
  ])(
    'an unclosed %s in a %d-character note is sanitised at most twice over',
    (tag, size) => {
      const text = noteWithOpenTag(size, tag);
      const converter = createConverter();
      const result = converter.convert(text);
      const wholeHtml = markdown.parse(text) as string;
      expect(result.html).toBe(HtmlSanitizer(wholeHtml));
      expect(converter.sanitisedChars).toBeLessThanOrEqual(2 * wholeHtml.length);
    },
    30_000,
  ); // the sanitiser under jsdom is slow on deep trees, the work is what is checked
});

// Small CommonMark-style examples of the constructs that reach across lines.
const EXAMPLES = [
  '- foo\n\n\tbar\n',
  '[foo]: /url "title\n\nline2"\n\n[foo]\n',
  '[foo]:\n/url\n"title"\n\n[foo]\n',
  '<table><tr><td>\n<pre>\n**Hello**,\n\n_world_.\n</pre>\n</td></tr></table>\n',
  '<div>\n*hello*\n         <foo><a>\n',
  '</div>\n*foo*\n',
  '<DIV CLASS="foo">\n\n*Markdown*\n\n</DIV>\n',
  '<div id="foo"\n  class="bar">\n</div>\n',
  '<del>*foo*</del>\n',
  '<!-- foo -->*bar*\n*baz*\n',
  '1. a\n\n   ```\n   b\n\n\n   ```\n2. c\n',
  '- a\n  > b\n  ```\n  c\n  ```\n- d\n',
  '> ```\n> code\n\nafter\n',
  '| a | b |\n| - | :-: |\n| 1 | 2 |\n\ntext\n',
  '```\n\n  \n```\n',
  'Foo\n---\n\nBar\n===\n',
  '  - foo\n\n    bar\n',
  '\t\tfoo\n',
  '*a **b** c*\n\n_a __b__ c_\n',
  '<textarea>\n\n*foo*\n\n</textarea>\n',
];

const EDIT_PIECES = [
  '\t',
  ' ',
  '`',
  '*',
  '[',
  ']',
  '<',
  '>',
  '|',
  '-',
  '=',
  '#',
  '\n',
  '\n\n',
  '"',
  '```',
  '  ```',
  '<div',
  '\t \t',
  '[a]: /u "',
  '</details>',
  '<b>',
  '- ',
];

function randomEdit(text: string, next: () => number): string {
  const at = Math.floor(next() * (text.length + 1));
  const kind = next();
  if (kind < 0.35 && text.length > 0) return text.slice(0, at) + text.slice(at + 1 + Math.floor(next() * 8));
  const inserted = EDIT_PIECES[Math.floor(next() * EDIT_PIECES.length)];
  return text.slice(0, at) + inserted + text.slice(at);
}

describe('block-by-block conversion of real notes under random edits', () => {
  it('matches the whole text after every edit', () => {
    const next = random(20_261_217);
    const documents = packageDocuments();
    expect(documents.length).toBeGreaterThan(50); // the corpus is only worth something if it is there
    // A seeded sample keeps the suite quick; every run checks the same texts.
    const sample = documents.filter(() => next() < 0.15).map((text) => text.slice(0, 12_000));
    const texts = [...sample, ...EXAMPLES, EXAMPLES.join('\n')];
    let checked = 0;
    for (const original of texts) {
      const converter = createConverter();
      let text = original;
      for (let edit = 0; edit <= 4; edit++) {
        const expected = whole(text);
        expect(converter.convert(text).html, `after ${edit} edits:\n${text}`).toBe(expected);
        checked++;
        text = randomEdit(text, next);
      }
    }
    expect(checked).toBeGreaterThan(200);
  }, 60_000);
});
