import { describe, expect, it } from 'vitest';
import {
  CONTINUED_ATTRIBUTE,
  CUT_PARAGRAPH_ROWS,
  CUT_SPREAD,
  LongParagraphs,
  PIECE_ROWS,
} from './longParagraphs';
import { convertMarkdown } from './MarkdownRenderer';

const repeat = (count: number, make: (i: number) => string) =>
  Array.from({ length: count }, (_, i) => make(i)).join('');
const pictureLines = (count: number) => repeat(count, (i) => `![i${i}](pics/img${i}.png)\n`);

/**
 * The HTML the pieces stand for: each paragraph marked as continued joined with the one after it.
 * A mark on a paragraph that nothing continues stays in the result and shows the fault.
 */
function joined(pieces: readonly string[]): string {
  const whole = document.createElement('div');
  for (const piece of pieces) {
    const holder = document.createElement('div');
    holder.innerHTML = piece;
    const open = whole.lastElementChild;
    const first = holder.firstChild;
    if (open?.hasAttribute(CONTINUED_ATTRIBUTE) && first instanceof Element && first.localName === 'p') {
      open.append(...first.childNodes);
      if (!first.hasAttribute(CONTINUED_ATTRIBUTE)) open.removeAttribute(CONTINUED_ATTRIBUTE);
      first.remove();
    }
    whole.append(...holder.childNodes);
  }
  return whole.innerHTML;
}

const cutOne = (html: string, lines = 0) => new LongParagraphs(document).cut([html], [lines]);

describe('a long paragraph laid out in pieces', () => {
  it.each([
    ['picture lines between a heading and a paragraph', `# Title\n\n${pictureLines(1_000)}\nafter\n`],
    ['pictures within text lines', repeat(1_000, (i) => `see ![i${i}](pics/img${i}.png) here *${i}*\n`)],
    ['text lines alone', repeat(1_000, (i) => `line ${i} with *emphasis*\n`)],
    ['one line of pictures', `${repeat(1_000, (i) => `![i${i}](pics/img${i}.png)`)}\n`],
  ])('cuts %s into pieces that join to the converted HTML', (_name, text) => {
    const html = convertMarkdown(text);
    const { blocks } = cutOne(html);
    expect(blocks.length).toBeGreaterThan(10);
    expect(joined(blocks)).toBe(html);
    for (const piece of blocks) {
      const holder = document.createElement('div');
      holder.innerHTML = piece;
      expect(holder.querySelectorAll('img, br').length).toBeLessThanOrEqual(PIECE_ROWS * CUT_SPREAD + 1);
    }
  });

  it.each([
    [
      'fewer pictures than the bound',
      `<p>${repeat(CUT_PARAGRAPH_ROWS / 2 - 1, () => '<img src="a.png"><br>')}</p>\n`,
    ],
    [
      'pictures within an element of the paragraph',
      `<p><em>${repeat(1_000, () => '<img src="a.png"><br>')}</em></p>\n`,
    ],
    // A class may show a picture inline: next to it the line does not end.
    [
      'one line of pictures with classes',
      `<p>${repeat(1_000, () => '<img class="inline" src="a.png">')}</p>\n`,
    ],
    ['pictures in a list', `<ul>${repeat(1_000, () => '<li><img src="a.png"></li>')}</ul>\n`],
  ])('leaves %s whole', (_name, html) => {
    const blocks = [html, '<p>next</p>\n'];
    const lines = [3, 1];
    const shown = new LongParagraphs(document).cut(blocks, lines);
    expect(shown.blocks).toBe(blocks);
    expect(shown.lines).toBe(lines);
  });

  it('cuts where it cut before when a line is added near the top', () => {
    const lines = pictureLines(3_000).split('\n');
    const before = new Set(cutOne(convertMarkdown(lines.join('\n'))).blocks);
    lines.splice(10, 0, '![added](pics/added.png)');
    const after = cutOne(convertMarkdown(lines.join('\n'))).blocks;
    expect(after.filter((piece) => !before.has(piece)).length).toBeLessThanOrEqual(2);
  });

  it('keeps the paragraph id on its first piece alone', () => {
    const { blocks } = cutOne(
      `<p id="top" class="wide">${repeat(1_000, () => '<img src="a.png"><br>')}</p>\n`,
    );
    const ids = blocks.map((piece) => /id="top"/.test(piece));
    expect(ids).toEqual(blocks.map((_, i) => i === 0));
    expect(blocks.every((piece) => piece.includes('class="wide"'))).toBe(true);
  });

  it('shares the block lines so that each picture falls in the piece that shows it', () => {
    const text = `# Title\n\n${pictureLines(2_000)}\nafter\n`;
    const total = text.split('\n').length - 1;
    const { blocks, lines } = cutOne(convertMarkdown(text), total);
    expect(lines.reduce((sum, count) => sum + count, 0)).toBe(total);
    let start = 0;
    blocks.forEach((piece, k) => {
      const numbers = [...piece.matchAll(/alt="i(\d+)"/g)].map((match) => Number(match[1]));
      if (numbers.length > 0) {
        // Picture i is on line i + 2. The blank line after the heading, which the HTML does not
        // show, and a cut between a picture and the line break after it each shift it by one.
        expect(Math.abs(start - (numbers[0] + 2))).toBeLessThanOrEqual(2);
        expect(Math.abs(start + lines[k] - (numbers[numbers.length - 1] + 3))).toBeLessThanOrEqual(2);
      }
      start += lines[k];
    });
  });
});
