import { describe, expect, it } from 'vitest';
import { insertAround } from './insertAround';

const IMAGE = '![x](data:image/png;base64,AAAA)';

describe('wrapping the selection', () => {
  it.each([
    ['bold around a selection', 'abc', 0, 3, 'abc', '**', '**', '**abc**', 7],
    ['bold with nothing selected', 'ab', 1, 1, 'ab', '**', '**', 'a****b', 5],
    ['a link around a selection', 'site', 0, 4, 'site', '[', '](url)', '[site](url)', 11],
  ])('%s', (_name, display, start, end, real, before, after, text, caret) => {
    expect(insertAround(display, start, end, real, before, after)).toEqual({ text, caret });
  });

  it('works on the real text around folded image lines', () => {
    const real = `ab\n${IMAGE}\ncd`;
    const display = 'ab\n[图片: x]\ncd';
    // A selection of "cd" below the image line.
    expect(insertAround(display, 11, 13, real, '*', '*').text).toBe(`ab\n${IMAGE}\n*cd*`);
    // The caret inside a fold text: the marks go before the reference, which stays whole, and the
    // caret lands after them, in view.
    expect(insertAround(display, 6, 6, real, '**', '**')).toEqual({ text: `ab\n****${IMAGE}\ncd`, caret: 7 });
    // The caret at the end of a fold text: the marks go to the end of the image line.
    expect(insertAround(display, 10, 10, real, '**', '**').text).toBe(`ab\n${IMAGE}****\ncd`);
  });
});
