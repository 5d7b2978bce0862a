import { describe, expect, it } from 'vitest';
import { choosePictureFile, readAsDataUrl, refusePicture, IMAGE_SIZE_LIMIT_BYTES } from './imageFile';

function answer(files: File[]) {
  const input = document.querySelector<HTMLInputElement>('[data-testid="image-file-input"]')!;
  Object.defineProperty(input, 'files', { value: files, configurable: true });
  input.dispatchEvent(new Event('change'));
  return input;
}

describe('choosing a picture', () => {
  it('answers the latest request; a request replaced by a newer one gets nothing', async () => {
    const first = choosePictureFile();
    const second = choosePictureFile();
    expect(await first).toBeNull();
    const file = new File(['x'], 'a.png', { type: 'image/png' });
    const input = answer([file]);
    expect(await second).toBe(file);
    expect(input.accept).toBe('image/*');
    // A later choice without a request (the chooser answered twice) is ignored; the input is kept.
    answer([file]);
    void choosePictureFile();
    expect(document.querySelectorAll('[data-testid="image-file-input"]')).toHaveLength(1);
  });

  it('reads a picture as a data address and refuses one over the limit', async () => {
    const png = new File([new Uint8Array([137, 80, 78, 71])], 'p.png', { type: 'image/png' });
    expect(await readAsDataUrl(png)).toBe('data:image/png;base64,iVBORw==');
    expect(refusePicture({ name: 'p', type: 'image/png', size: IMAGE_SIZE_LIMIT_BYTES })).toBeNull();
    expect(refusePicture({ name: 'p', type: 'image/png', size: IMAGE_SIZE_LIMIT_BYTES + 1 })).toBe(
      '图片超过 10 MB，未插入',
    );
  });
});
