import { describe, expect, it } from 'vitest';
import { captureFits, dataUrlBytes, isPng, pngBytesOf } from './imageBytes';

const PNG_HEAD = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13];
const base64 = (bytes: number[]) => btoa(String.fromCharCode(...bytes));

describe('captureFits', () => {
  it.each([
    [1200, 0, true],
    [1200, 16_383, true],
    // Twice the height passes the longest side a canvas may have.
    [1200, 16_384, false],
    [1200, 100_000, false],
    [20_000, 100, false],
  ])('%i x %i px at scale 2 fits: %s', (width, height, fits) => {
    expect(captureFits(width, height)).toBe(fits);
  });
});

describe('PNG bytes of a canvas', () => {
  it('decodes what follows the first comma of a data address', () => {
    expect([...dataUrlBytes(`data:image/png;base64,${base64(PNG_HEAD)}`)]).toEqual(PNG_HEAD);
    expect(dataUrlBytes('data:,')).toHaveLength(0);
    expect(dataUrlBytes('no comma')).toHaveLength(0);
  });

  it.each([
    ['an oversized canvas', 'data:,'],
    ['an empty image', 'data:image/png;base64,'],
    ['another format', `data:image/jpeg;base64,${base64([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 5])}`],
    ['a cut signature', `data:image/png;base64,${base64(PNG_HEAD.slice(0, 8))}`],
  ])('refuses %s', (_what, url) => {
    expect(() => pngBytesOf(url)).toThrow(/no PNG/);
  });

  it('accepts a PNG, as a data address or as the bytes an encoder gave', () => {
    const bytes = pngBytesOf(`data:image/png;base64,${base64(PNG_HEAD)}`);
    expect(isPng(bytes)).toBe(true);
    expect(pngBytesOf(new Uint8Array(PNG_HEAD))).toEqual(bytes);
    expect(() => pngBytesOf(new Uint8Array())).toThrow(/no PNG/);
  });
});
