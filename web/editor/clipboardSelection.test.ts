import { describe, expect, it } from 'vitest';
import { cutRealSelection, realSelection } from './clipboardSelection';
import { displayLines } from './imageRef';

const image = '![cat](data:image/png;base64,AAAA)';
const real = ['intro', image, 'outro'].join('\n');
const display = displayLines(real.split('\n')).join('\n');
const at = (needle: string) => display.indexOf(needle);

describe('copying and cutting around folded image lines', () => {
  it('carries the real lines of a selection that covers a fold text', () => {
    const cases: Array<[string, number, number, string | null]> = [
      ['whole image line', at('[图片'), at('\noutro'), image],
      ['from inside the first line to the end', 2, display.length, `tro\n${image}\noutro`],
      ['plain text only: the text area copies it itself', 0, 5, null],
      ['empty selection', 3, 3, null],
      ['inside one fold text: nothing sensible to copy', at('[图片') + 2, at('[图片') + 4, null],
    ];
    for (const [name, start, end, expected] of cases) {
      expect(realSelection(display, start, end, real)?.text ?? null, name).toBe(expected);
    }
  });

  it('cutting an image line removes it whole and pasting it back restores the picture', () => {
    const selection = realSelection(display, at('[图片'), at('outro'), real)!;
    const { text, caret } = cutRealSelection(real, selection);
    expect(text).toBe('intro\noutro');
    expect(caret).toBe('intro\n'.length);
    expect(text.slice(0, caret) + selection.text + text.slice(caret)).toBe(real);
  });
});
