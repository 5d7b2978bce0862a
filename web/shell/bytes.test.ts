import { describe, expect, it } from 'vitest';
import { bytesToBase64 } from './bytes';

describe('bytesToBase64', () => {
  it.each([
    ['no bytes', new Uint8Array([])],
    ['a PNG signature', new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10])],
    // Past one chunk of the conversion, with every byte value.
    ['a long run', Uint8Array.from({ length: 0x8000 * 2 + 5 }, (_, i) => (i * 31) & 255)],
  ])('%s', (_what, bytes) => {
    const text = bytesToBase64(bytes);
    expect(text).toMatch(/^[A-Za-z0-9+/]*={0,2}$/);
    expect(Uint8Array.from(atob(text), (c) => c.charCodeAt(0))).toEqual(bytes);
  });
});
