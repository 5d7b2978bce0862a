import { Marked } from 'marked';
import { describe, expect, it } from 'vitest';
import { changedChars, showBlocks, showBlocksInSteps } from './blockDom';
import { BLOCK_END_MARKER, BLOCK_START_MARKER, BlockRenderer, type BlockOptions } from './blockRenderer';
import { HtmlSanitizer } from './HtmlSanitizer';
import { COMMON, RARE, random } from './markdownCorpus';
import { renderCodeBlock } from './renderCodeBlock';
import { setextShortcut } from './setextShortcut';

const markdown = new Marked({ gfm: true, breaks: true });
markdown.use({ renderer: { code: renderCodeBlock } }, setextShortcut);

/** What the whole text gives when converted and sanitised in one piece. */
const whole = (text: string) => HtmlSanitizer(markdown.parse(text) as string);

// Tiny pieces and groups, so that almost every blank line is a border between two of them.
const SMALL: BlockOptions = { minPieceChars: 1, groupModulus: 2, groupMaxChars: 64 };
const renderer = (options = SMALL, version: () => unknown = () => 0) =>
  new BlockRenderer(markdown, HtmlSanitizer, version, options);

// Raw HTML that leaves the parser somewhere else than it started (open elements, formatting to
// reopen, tables, foreign content, a form, raw text, comments, unfinished tags and references)
// or that a document start would put in its head, next to ordinary and hostile markup.
const HTML = [
  '<div>',
  '</div>',
  '<div class="x">open div',
  '<b>bold',
  '</b>',
  '<i>italic',
  '<p>open paragraph',
  '</p>',
  '<table>',
  '<td>cell',
  '</table>',
  '<caption>',
  '<select><option>o',
  '<svg><a>in svg</a>',
  '</svg>',
  '<math>',
  '<div><form></div>',
  '<form>',
  '</form>',
  '<frameset>',
  '<template>',
  '</template>',
  '<object>',
  '<textarea>',
  '</textarea>',
  '<xmp>',
  '<plaintext>',
  '<iframe src="x">',
  '<noscript>n</noscript>',
  '<!-- open comment',
  '-->',
  '<!DOCTYPE html>',
  '<title>t</title>',
  '<meta charset="x">',
  '<head>',
  '<body onload="x()">',
  '<base href="x">',
  '<style>p{}</style>',
  '<script>alert(1)</script>',
  '<a href="javascript:alert(1)">js</a>',
  '<a href="https://e.com">open link',
  '<img src=x onerror=alert(1)>',
  '<span title="unclosed',
  '<span',
  '</',
  'x &not',
  '&amp',
  '<section>',
  '<li>item',
  '<h1>raw</h1>',
  '<br>',
  '<![CDATA[ x ]]>',
  '<code>open code',
  'an address https://example.com/auto & <b>',
  '[r]: https://example.com/other',
  '[q]: javascript:alert(1)',
  'see [q] and [r]',
];

/**
 * Paragraph-sized chunks of one to three lines between blank lines, so that most chunks are pieces
 * of their own; a `share` of the lines is raw HTML or a rare line.
 */
function chunkedDocument(seed: number, share: number): string {
  const next = random(seed);
  const pick = (lines: readonly string[]) => lines[Math.floor(next() * lines.length)];
  const odd = [...RARE, ...HTML];
  const chunks = Array.from({ length: 6 + Math.floor(next() * 20) }, () =>
    Array.from({ length: 1 + Math.floor(next() * 3) }, () => pick(next() < share ? odd : COMMON)).join('\n'),
  );
  return chunks.join('\n\n');
}

/** The document with one line replaced, inserted or removed. */
function edited(text: string, seed: number): string {
  const next = random(seed * 7919);
  const lines = text.split('\n');
  const at = Math.floor(next() * lines.length);
  const line = [...COMMON, ...HTML][Math.floor(next() * (COMMON.length + HTML.length))];
  const kind = Math.floor(next() * 3);
  if (kind === 0) lines[at] = line;
  else if (kind === 1) lines.splice(at, 0, '', line);
  else lines.splice(at, 1);
  return lines.join('\n');
}

function shown(html: string): string {
  const fresh = document.createElement('div');
  fresh.innerHTML = html;
  return fresh.innerHTML;
}

function closedAlone(container: Element, block: string): boolean {
  const range = document.createRange();
  range.selectNodeContents(container);
  const parsed = range.createContextualFragment(BLOCK_START_MARKER + block + BLOCK_END_MARKER);
  const { firstChild, lastChild } = parsed;
  return (
    firstChild instanceof Element &&
    firstChild.outerHTML + '\n' === BLOCK_START_MARKER &&
    lastChild instanceof Element &&
    lastChild.outerHTML === BLOCK_END_MARKER
  );
}

describe('converting block by block', () => {
  // Much raw HTML stops the cutting early (see markdownBlocks), little leaves most of it unseen.
  it.each([
    ['little raw HTML', 0.05, 200],
    ['much raw HTML', 0.2, 150],
  ])(
    'gives what the whole text gives, before and after an edit, in the HTML and in the page (%s)',
    (_name, share, seeds) => {
      let cutDocuments = 0;
      const container = document.createElement('div');
      for (let seed = 1; seed <= seeds; seed++) {
        const blocks = renderer();
        const first = chunkedDocument(seed, share);
        const second = edited(first, seed);
        for (const text of [first, second]) {
          const expected = whole(text);
          const result = blocks.convert(text);
          expect(result.html, `document ${seed}:\n${text}`).toBe(expected);
          expect(result.blocks.join('')).toBe(expected);
          for (const block of result.blocks) {
            expect(closedAlone(container, block), `a block of document ${seed}:\n${block}`).toBe(true);
          }
          showBlocks(container, result.html, result.blocks);
          expect(container.innerHTML, `document ${seed} in the page:\n${text}`).toBe(shown(expected));
          if (result.blocks.length > 2) cutDocuments++;
        }
      }
      // The comparison is only worth something if many documents are cut into several blocks.
      expect(cutDocuments).toBeGreaterThan(seeds * 2 * 0.2);
    },
    // A hang guard only: the run takes tens of seconds on a loaded machine.
    240_000,
  );

  it.each([
    ['a definition that a later block uses', '[x][r]\n\n# h\n\n[r]: /one', '[r]: /two'],
    ['the first of two definitions of a label', '[r]: /one\n\n[x][r]\n\n[r]: /three', '[r]: /two'],
  ])('follows a change of %s', (_name, text, changed) => {
    const blocks = renderer();
    expect(blocks.convert(text).html).toBe(whole(text));
    const next = text.replace('[r]: /one', changed);
    expect(blocks.convert(next).html).toBe(whole(next));
    expect(blocks.convert(next).html).toContain('href="/two"');
  });

  it.each([
    ['a raw link left open', 'x <a href="/x">open\n\nhttps://example.com/auto\n\n# h'],
    ['a raw code tag left open', 'x <code>open\n\nhttps://example.com/auto & <b>\n\n# h'],
  ])('matches the whole when %s changes how later blocks are read', (_name, text) => {
    expect(renderer().convert(text).html).toBe(whole(text));
  });

  it('never reuses blocks converted before the version changed', () => {
    let version = 1;
    const fence = '```js\nlet a\n```';
    const blocks = new BlockRenderer(
      new Marked({ gfm: true, breaks: true }, { renderer: { code: () => `<pre>v${version}</pre>` } }),
      HtmlSanitizer,
      () => version,
      SMALL,
    );
    expect(blocks.convert(fence).html).toBe('<pre>v1</pre>');
    version = 2;
    expect(blocks.convert(fence).html).toBe('<pre>v2</pre>');
  });

  it('keeps the blocks the version does not touch when it changes', () => {
    let version = 1;
    let parsed = 0;
    const markdown = new Marked(
      { gfm: true, breaks: true },
      { renderer: { code: () => `<pre><code>v${version}</code></pre>` } },
    );
    const realParser = markdown.parser.bind(markdown);
    markdown.parser = (tokens, options) => {
      parsed++;
      return realParser(tokens, options);
    };
    const versioned = (raw: string) => raw.includes('<pre><code');
    const blocks = new BlockRenderer(markdown, HtmlSanitizer, () => version, SMALL, versioned);
    const text = 'one\n\n```js\nlet a\n```\n\ntwo';
    blocks.convert(text);
    parsed = 0;
    version = 2;
    expect(blocks.convert(text).html).toBe('<p>one</p>\n<pre><code>v2</code></pre><p>two</p>\n');
    expect(parsed).toBe(1);
  });

  it('converts only the blocks an edit touched', () => {
    const parts = Array.from({ length: 40 }, (_, i) => `paragraph ${i} with *text*`);
    let lexed = 0;
    const counting = new Marked({ gfm: true, breaks: true });
    counting.use({ hooks: { preprocess: (text) => text, postprocess: (html) => html } });
    const realParser = counting.parser.bind(counting);
    counting.parser = (tokens, options) => {
      lexed++;
      return realParser(tokens, options);
    };
    const blocks = new BlockRenderer(counting, HtmlSanitizer, () => 0, SMALL);
    blocks.convert(parts.join('\n\n'));
    expect(lexed).toBe(40);
    lexed = 0;
    parts[20] = 'paragraph 20 edited';
    expect(blocks.convert(parts.join('\n\n')).html).toBe(whole(parts.join('\n\n')));
    expect(lexed).toBe(1);
  });

  it('sanitises again only the groups an edit touched, the end of the text among them', () => {
    const sanitised: string[] = [];
    const counting = (html: string) => {
      sanitised.push(html);
      return HtmlSanitizer(html);
    };
    // Groups of the real size, so that the text ends in a group that nothing closes.
    const blocks = new BlockRenderer(markdown, counting, () => 0);
    const parts = Array.from({ length: 1_500 }, (_, i) => `paragraph ${i} with *text*`);
    const last = parts.length - 1;
    blocks.convert(parts.join('\n\n'));
    const edits: [number, string][] = [
      [3, 'paragraph 3 edited'],
      [last, 'the last paragraph edited'],
      [5, 'paragraph 5 edited'],
    ];
    for (const [index, edited] of edits) {
      sanitised.length = 0;
      parts[index] = edited;
      const text = parts.join('\n\n');
      expect(blocks.convert(text).html).toBe(whole(text));
      expect(sanitised.some((html) => html.includes(edited))).toBe(true);
      // The end of the text, unchanged by an edit above it, is not sanitised again.
      expect(sanitised.some((html) => html.includes(parts[last]))).toBe(index === last);
    }
  });
});

describe('converting in steps', () => {
  /** Runs `steps` to its end, calling `between` after every step. */
  function finish<T>(steps: Generator<void, T, void>, between: (step: number) => void = () => undefined): T {
    for (let step = 0; ; step++) {
      const next = steps.next();
      if (next.done) return next.value;
      between(step);
    }
  }

  it('gives what the whole text gives while other conversions run between its steps', () => {
    for (let seed = 1; seed <= 20; seed++) {
      const blocks = renderer();
      const text = chunkedDocument(seed, 0.1);
      const other = edited(text, seed);
      const others = [other, chunkedDocument(seed + 1000, 0.1), '[r]: /elsewhere\n\n[x][r]'];
      const result = finish(blocks.convertInSteps(text), (step) => {
        if (step % 3 === 0) blocks.convert(others[(step / 3) % others.length]);
      });
      expect(result.html, `document ${seed}:\n${text}`).toBe(whole(text));
      expect(result.blocks.join('')).toBe(result.html);
      // What it leaves remembered serves the next conversion correctly.
      expect(blocks.convert(other).html).toBe(whole(other));
    }
  }, 30_000);

  it('keeps the work of a conversion stopped half-way', () => {
    const parts = Array.from({ length: 40 }, (_, i) => `paragraph ${i} with *text*`);
    let parsed = 0;
    const counting = new Marked({ gfm: true, breaks: true });
    const realParser = counting.parser.bind(counting);
    counting.parser = (tokens, options) => {
      parsed++;
      return realParser(tokens, options);
    };
    const blocks = new BlockRenderer(counting, HtmlSanitizer, () => 0, SMALL);
    const text = parts.join('\n\n');
    const steps = blocks.convertInSteps(text);
    while (parsed < 20) steps.next();
    steps.return(undefined as never);
    expect(blocks.convert(text).html).toBe(whole(text));
    expect(parsed).toBe(40);
  });

  it('starts again when the version changes half-way, so no block is of the old kind', () => {
    let version = 1;
    const fences = Array.from({ length: 12 }, (_, i) => '```js\nlet a' + i + '\n```').join('\n\n');
    const blocks = new BlockRenderer(
      new Marked({ gfm: true, breaks: true }, { renderer: { code: () => `<pre>v${version}</pre>` } }),
      HtmlSanitizer,
      () => version,
      SMALL,
    );
    const result = finish(blocks.convertInSteps(fences), (step) => {
      if (step === 6) version = 2;
    });
    expect(result.html).toBe('<pre>v2</pre>'.repeat(12));
  });
});

describe('showing blocks in the page', () => {
  it('replaces only the nodes of changed blocks', () => {
    const container = document.createElement('div');
    const a = ['<p>one</p>\n', '<p>two</p>\n', '<p>three</p>\n'];
    showBlocks(container, a.join(''), a);
    const [one, , , , three] = [...container.childNodes];
    const b = ['<p>one</p>\n', '<h2>changed</h2>\n', '<p>new</p>\n', '<p>three</p>\n'];
    showBlocks(container, b.join(''), b);
    expect(container.innerHTML).toBe(b.join(''));
    expect(container.firstChild).toBe(one);
    expect(container.childNodes[6]).toBe(three);
  });

  it('shows a large change in growing steps from the top and ends with exactly the new HTML', () => {
    const container = document.createElement('div');
    const before = ['<p>a</p>\n', '<p>b</p>\n', '<p>c</p>\n'];
    showBlocks(container, before.join(''), before);
    const after = ['<h1>A</h1>\n', '<p>b</p>\n', '<h2>C</h2>\n', '<p>D</p>\n'];
    expect(changedChars(container, after)).toBe(after.join('').length);
    const steps = showBlocksInSteps(container, after.join(''), after);
    const seen: string[] = [];
    while (!steps.next().done) seen.push(container.innerHTML);
    expect(seen).toEqual(['<h1>A</h1>\n<p>b</p>\n<p>c</p>\n', '<h1>A</h1>\n<p>b</p>\n<p>c</p>\n']);
    expect(container.innerHTML).toBe(after.join(''));
    expect(changedChars(container, after)).toBe(0);
  });

  it('shows blocks that are not closed at once', () => {
    const container = document.createElement('div');
    const blocks = ['<p>x</p>', '<div>a', '<p>b</p>'];
    const steps = showBlocksInSteps(container, '<p>x</p><div>a<p>b</p></div>', blocks);
    while (!steps.next().done);
    expect(container.innerHTML).toBe('<p>x</p><div>a<p>b</p></div>');
  });

  it.each([
    ['blocks that leave an element open', ['<div>a', '<p>b</p>'], '<div>a<p>b</p></div>'],
    ['no block list', undefined, '<p>x</p><p>y</p>'],
  ])('falls back to the whole HTML for %s', (_name, blocks, expected) => {
    const container = document.createElement('div');
    showBlocks(container, '<p>old</p>', ['<p>old</p>']);
    showBlocks(container, blocks ? blocks.join('') : expected, blocks);
    expect(container.innerHTML).toBe(expected);
    // Whatever was shown, the next update starts from what the page really holds.
    showBlocks(container, '<p>z</p>', ['<p>z</p>']);
    expect(container.innerHTML).toBe('<p>z</p>');
  });
});
