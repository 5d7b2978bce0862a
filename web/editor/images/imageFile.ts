// Choosing a picture through the web view's file chooser (the system dialog) and reading it as a
// data address. Pictures are held in the text and again in the undo history, so large ones are
// refused before they are read.

export const IMAGE_SIZE_LIMIT_BYTES = 10 * 1024 * 1024;

export const IMAGE_TOO_LARGE_TOAST = '图片超过 10 MB，未插入';
export const IMAGE_READ_FAILED_TOAST = '图片读取失败';

export interface PictureFile {
  name: string;
  size: number;
  type: string;
}

/** Null when the picture may be read, else the message that refuses it. */
export function refusePicture(file: PictureFile): string | null {
  return file.size > IMAGE_SIZE_LIMIT_BYTES ? IMAGE_TOO_LARGE_TOAST : null;
}

/**
 * Opens the file chooser for one picture. Resolves with the file, or null when the user cancels.
 * The input stays in the document while the dialog is open: WebKit answers a chooser request only
 * for an input that is still attached.
 */
export function choosePictureFile(doc: Document = document): Promise<File | null> {
  return new Promise((resolve) => {
    const input = doc.createElement('input');
    input.type = 'file';
    input.accept = 'image/*';
    input.style.display = 'none';
    input.dataset.testid = 'image-file-input';
    const finish = (file: File | null) => {
      input.remove();
      resolve(file);
    };
    input.addEventListener('change', () => finish(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => finish(null), { once: true });
    doc.body.appendChild(input);
    input.click();
  });
}

/** Reads a file as "data:" + type + ";base64," + contents. */
export function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}
