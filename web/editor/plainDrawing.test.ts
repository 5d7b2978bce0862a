import { describe, expect, it } from 'vitest';
import { drawsPlainly, PLAIN_LINE_LENGTH } from './plainDrawing';

describe('drawing lines plainly', () => {
  const long = 'w'.repeat(PLAIN_LINE_LENGTH + 1);
  const lines = ['a', 'w'.repeat(PLAIN_LINE_LENGTH), long, 'b'];

  it.each<[string, number, number, boolean]>([
    ['lines of up to the limit are highlighted', 0, 2, false],
    ['a longer line in range draws plainly', 1, 3, true],
    ['a long line outside the range does not count', 3, 4, false],
    ['a range past the end of the text is cut to it', 3, 40, false],
    ['an empty range draws nothing plainly', 2, 2, false],
  ])('%s', (_name, first, end, plain) => {
    expect(drawsPlainly(lines, { first, end })).toBe(plain);
  });
});
