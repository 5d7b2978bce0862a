import { describe, expect, it } from 'vitest';
import { displayLine, foldText, isImageLine, parseImage } from './imageRef';
import { displayToRealOffset, realToDisplayCaret, realToDisplayOffset } from './offsetMapping';
import { buildDisplayModel } from './useDisplayModel';

describe('image references', () => {
  it.each([
    ['see ![a](b.png) here', { alt: 'a', url: 'b.png' }, '[图片: a]'],
    ['![](x.png)', { alt: '', url: 'x.png' }, '[图片: 图片]'],
    ['![a]()', { alt: 'a', url: '' }, '[图片: a]'],
    ['![a](x) ![b](y)', { alt: 'a', url: 'x' }, '[图片: a]'],
    ['![a](b', null, null],
    ['![a(b)', null, null],
    ['[a](b)', null, null],
    ['plain', null, null],
  ])('%j', (line, ref, fold) => {
    expect(parseImage(line)).toEqual(ref);
    expect(isImageLine(line)).toBe(ref !== null);
    expect(foldText(line)).toBe(fold);
    expect(displayLine(line)).toBe(fold ?? line);
  });

  it('counts an absent line as empty', () => {
    expect(parseImage(undefined)).toBeNull();
    expect(parseImage(null)).toBeNull();
  });

  it('builds the display text and the card list from the real lines', () => {
    const model = buildDisplayModel(['ab', '![x](data:image/png;base64,AAAA)', 'cd\r', 'see ![](y.png)']);
    expect(model.displayText).toBe('ab\n[图片: x]\ncd\n[图片: 图片]');
    expect(model.images).toEqual([
      { index: 1, label: 'x' },
      { index: 3, label: '图片' },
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
    [3 + image.length, 3],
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

  it('keeps the caret at the end of a line that has just folded', () => {
    const text = 'x\n![a](b)';
    expect(realToDisplayCaret(text, text.length)).toBe(2 + '[图片: a]'.length);
    expect(realToDisplayCaret(text, 4)).toBe(2);
    expect(realToDisplayCaret(text, 1)).toBe(1);
  });
});
