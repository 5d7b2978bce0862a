import { Marked } from 'marked';
import { describe, expect, it } from 'vitest';
import { markdownBlocks, parseInBlocks } from './markdownBlocks';
import { randomDocument } from './markdownCorpus';
import { setextShortcut } from './setextShortcut';

const markdown = new Marked({ gfm: true, breaks: true });
const withShortcut = new Marked({ gfm: true, breaks: true }, setextShortcut);

describe('lexing in pieces, and the setext shortcut', () => {
  it('gives what converting the whole text gives, over thousands of mixed documents cut at every chance', () => {
    let cuts = 0;
    for (let seed = 1; seed <= 5000; seed++) {
      const text = randomDocument(seed);
      cuts += markdownBlocks(text, 1, 1).length - 1;
      const whole = markdown.parse(text);
      expect(parseInBlocks(markdown, text, 1, 1), `document ${seed}:\n${text}`).toBe(whole);
      expect(withShortcut.parse(text), `document ${seed} with the setext shortcut:\n${text}`).toBe(whole);
    }
    expect(cuts).toBeGreaterThan(3000); // the comparison is only worth something if cuts happen
  }, 30_000); // thousands of documents: a loaded machine needs more than the default

  it.each([
    ['a fence holding blank lines and headings', '```\ncode\n\n# not a heading\n\n```\n\n# heading'],
    ['a raw block holding blank lines', '<pre>\n\n# inside\n\n</pre>\n\n# after'],
    ['a comment holding blank lines', 'text\n\n<!--\n\n# inside\n\n-->\n\n# after'],
    ['a loose list', '- a\n\n- b\n\n  para in b\n\n- c\n\nafter'],
    ['references defined after use', '[x][r]\n\n# h\n\n[r]: https://example.com/r'],
    ['Windows line ends', '# a\r\n\r\ntext\r\n\r\n```\r\n\r\nx\r\n```\r\n'],
  ])('keeps %s intact', (_name, text) => {
    expect(parseInBlocks(markdown, text, 1, 1)).toBe(markdown.parse(text));
  });
});

describe('markdownBlocks', () => {
  it('cuts only before column-0 lines after a blank line, and the pieces join to the text', () => {
    const text = 'a\n\n# b\n\n- c\n\n  d\n\ne\nf\n\n    g\n\nh';
    const pieces = markdownBlocks(text, 1, 1);
    expect(pieces.join('')).toBe(text);
    expect(pieces.map((piece) => piece.split('\n')[0])).toEqual(['a', '# b', 'e', 'h']);
  });

  it.each([
    ['an indented fence', 'a\n\n  ```\nx\n  ```\n\nb\n\nc'],
    ['a raw block that may be lazy text', '- a\n<pre>\n\nb\n</pre>\n\nc'],
    ['a fence right after a line of HTML', '<div>\n```\n\nb\n```\n\nc'],
    ['a declaration whose line goes on after it closes', '<!X\n> ```\n\nb\n\nc'],
  ])('stops cutting after %s', (_name, text) => {
    expect(markdownBlocks(text, 1, 1)).toEqual([text]);
  });

  it('leaves pieces of at least the minimum size', () => {
    const text = Array.from({ length: 200 }, (_, i) => `paragraph ${i}`).join('\n\n');
    const pieces = markdownBlocks(text, 100);
    expect(pieces.slice(0, -1).every((piece) => piece.length >= 100)).toBe(true);
    expect(pieces.length).toBeGreaterThan(20);
  });

  it('finds most pieces again after text is typed or removed near the top of a long note', () => {
    const sections = Array.from(
      { length: 400 },
      (_, i) => `## Section ${i}\n\nParagraph ${i} of the note, long enough to be a piece.\n\n- item ${i}\n`,
    );
    const note = sections.join('\n');
    const before = new Set(markdownBlocks(note));
    for (const edited of [
      `typed ${'word '.repeat(30)}${note}`,
      note.replace('## Section 1\n', '## Section one, renamed and longer\n'),
      note.replace('Paragraph 0 of the note, long enough to be a piece.', 'P.'),
    ]) {
      const after = markdownBlocks(edited);
      const found = after.filter((piece) => before.has(piece)).length;
      expect(found / after.length).toBeGreaterThan(0.9);
    }
  });
});
