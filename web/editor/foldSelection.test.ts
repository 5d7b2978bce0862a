import { describe, expect, it } from 'vitest';
import { foldToSelect } from './foldSelection';
import { buildDisplayModel } from './useDisplayModel';

const IMG = '![a](data:image/png;base64,AAAA)';

describe('Backspace and Delete next to a folded picture', () => {
  const real = ['intro', IMG, `see ${IMG} here`];
  const model = buildDisplayModel(real);
  const shown = model.displayText; // intro\n[图片: a]\nsee [图片: a] here
  const fold = '[图片: a]';
  const first = shown.indexOf(fold);
  const second = shown.lastIndexOf(fold);

  it.each([
    ['Backspace at the end of a fold text', first + fold.length, 'backward', first],
    ['Backspace inside a fold text', first + 3, 'backward', first],
    ['Delete at the start of a fold text', first, 'forward', first],
    ['Delete inside a fold text', first + 3, 'forward', first],
    ['Backspace after a fold text inside a prose line', second + fold.length, 'backward', second],
    ['Delete before a fold text inside a prose line', second, 'forward', second],
    ['Backspace at the start of a fold text (joins lines instead)', first, 'backward', null],
    ['Delete at the end of a fold text (joins lines instead)', first + fold.length, 'forward', null],
    ['Backspace in ordinary text', shown.indexOf('here') + 2, 'backward', null],
    ['Backspace right after the space before a fold text', second, 'backward', null],
  ] as const)('%s', (_name, caret, direction, selectedStart) => {
    const found = foldToSelect(real, model.lineStarts, caret, direction);
    if (selectedStart === null) {
      expect(found).toBeNull();
    } else {
      expect(found).toMatchObject({ start: selectedStart, end: selectedStart + fold.length });
      expect(shown.slice(found!.start, found!.end)).toBe(fold);
    }
  });
});
