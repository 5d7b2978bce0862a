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

// One hidden file input serves the whole page. A request that a newer one replaces resolves with
// null; a cancelled dialog leaves its request open until then (the "cancel" event is not relied
// on: under automation WebKit answers the chooser itself and may cancel before files are set).
let pictureInput: HTMLInputElement | null = null;
let pendingChoice: ((file: File | null) => void) | null = null;

function sharedPictureInput(doc: Document): HTMLInputElement {
  if (pictureInput?.isConnected && pictureInput.ownerDocument === doc) return pictureInput;
  const input = doc.createElement('input');
  input.type = 'file';
  input.accept = 'image/*';
  input.hidden = true;
  input.dataset.testid = 'image-file-input';
  input.addEventListener('change', () => {
    const file = input.files?.[0] ?? null;
    const resolve = pendingChoice;
    pendingChoice = null;
    if (file) resolve?.(file);
  });
  doc.body.appendChild(input);
  pictureInput = input;
  return input;
}

/**
 * Opens the system file dialog for one picture (WebKit's file chooser request, answered by the
 * shell's native dialog). Resolves with the chosen file; a cancelled choice never resolves with
 * a file.
 */
export function choosePictureFile(doc: Document = document): Promise<File | null> {
  const input = sharedPictureInput(doc);
  pendingChoice?.(null);
  return new Promise((resolve) => {
    pendingChoice = resolve;
    // Choosing the same file again must still raise a change.
    input.value = '';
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
