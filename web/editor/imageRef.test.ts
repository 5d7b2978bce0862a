import { describe, expect, it } from 'vitest';
import { displayLine, foldText, isImageLine, parseImage } from './imageRef';
import { displayToRealOffset, realToDisplayOffset } from './offsetMapping';
import { buildDisplayModel } from './useDisplayModel';

describe('image references', () => {
  // Only the references fold: the text around them stays in the line as it is.
  it.each([
    ['see ![a](b.png) here', { alt: 'a', url: 'b.png' }, '[图片: a]', 'see [图片: a] here'],
    ['![](x.png)', { alt: '', url: 'x.png' }, '[图片: 图片]', '[图片: 图片]'],
    ['![a]()', { alt: 'a', url: '' }, '[图片: a]', '[图片: a]'],
    ['![a](x) ![b](y)', { alt: 'a', url: 'x' }, '[图片: a]', '[图片: a] [图片: b]'],
    ['![a](x)\r', { alt: 'a', url: 'x' }, '[图片: a]', '[图片: a]'],
    // A carriage return inside a line would be a line break to the text area: it shows as a mark.
    ['a\rb\r', null, null, 'a\u240db'],
    ['\r![a](x)', { alt: 'a', url: 'x' }, '[图片: a]', '\u240d[图片: a]'],
    ['![a](b', null, null, '![a](b'],
    ['![a(b)', null, null, '![a(b)'],
    ['[a](b)', null, null, '[a](b)'],
    ['plain', null, null, 'plain'],
  ])('%j', (line, ref, fold, shown) => {
    expect(parseImage(line)).toEqual(ref);
    expect(isImageLine(line)).toBe(ref !== null);
    expect(foldText(line)).toBe(fold);
    expect(displayLine(line)).toBe(shown);
  });

  it('counts an absent line as empty', () => {
    expect(parseImage(undefined)).toBeNull();
    expect(parseImage(null)).toBeNull();
  });

  it('builds the display text and the card list from the real lines', () => {
    const model = buildDisplayModel([
      'ab',
      '![x](data:image/png;base64,AAAA)',
      'cd\r',
      'see ![](y.png)',
      '![](z.png)\r',
    ]);
    expect(model.displayText).toBe('ab\n[图片: x]\ncd\nsee [图片: 图片]\n[图片: 图片]');
    // A line with text around its picture gets no card: the card would hide that text.
    expect(model.images).toEqual([
      { index: 1, label: 'x' },
      { index: 4, label: '图片' },
    ]);
  });
});

describe('offset mapping between display and real text', () => {
  const image = '![x](data:image/png;base64,AAAA)';
  const real = ['ab', image, 'cd'];
  const display = ['ab', '[图片: x]', 'cd'];
  const realText = real.join('\n');

  it.each([
    [0, 0],
    [2, 2],
    [3, 3], // the first character of the fold text: start of the image line
    [6, 3], // inside the fold text
    [10, 3 + image.length], // the end of the fold text: end of the image line
    [11, 4 + image.length], // start of "cd"
    [13, 6 + image.length],
    [99, realText.length], // beyond the text
  ])('display %i -> real %i', (displayOffset, realOffset) => {
    expect(displayToRealOffset(display, real, displayOffset)).toBe(realOffset);
  });

  it.each([
    [0, 0],
    [3, 3],
    [3 + 10, 3], // inside the image line: start of its fold text
    [3 + image.length, 10], // the end of the image line: the end of its fold text
    [4 + image.length, 11],
    [6 + image.length, 13],
    [999, 13],
  ])('real %i -> display %i', (realOffset, displayOffset) => {
    expect(realToDisplayOffset(realText, realOffset)).toBe(displayOffset);
  });

  it('counts CRLF line breaks in the real text only', () => {
    const crlf = 'ab\r\ncd';
    expect(displayToRealOffset(['ab', 'cd'], ['ab\r', 'cd'], 4)).toBe(5);
    expect(realToDisplayOffset(crlf, 5)).toBe(4);
  });

  it('maps columns around references inside a line of text', () => {
    const line = 'p ![a](xx) q ![b](yyyy) r';
    const shown = 'p [图片: a] q [图片: b] r';
    const cases: Array<[real: number, display: number]> = [
      [0, 0],
      [2, 2], // start of the first reference
      [10, 9], // its end
      [12, 11],
      [13, 12], // start of the second
      [23, 19], // its end
      [25, 21], // line end
    ];
    for (const [real, display] of cases) {
      expect(realToDisplayOffset(line, real)).toBe(display);
      expect(displayToRealOffset([shown], [line], display)).toBe(real);
    }
    // Inside a reference or its fold text, both land at the start of the other.
    expect(realToDisplayOffset(line, 5)).toBe(2);
    expect(displayToRealOffset([shown], [line], 5)).toBe(2);
  });
});
