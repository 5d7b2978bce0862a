// The checks around the image capture. A canvas past the web view's size limit does not fail: it
// encodes to an empty (or non-PNG) data address, so the size is checked before rendering and the
// bytes after encoding, and nothing reaches the user's file unless it is a PNG.

export const CAPTURE_WIDTH_PX = 1200;
export const CAPTURE_SCALE = 2;

// WebKit's limits for one canvas: its area, and the side its graphics surfaces accept.
export const MAX_CANVAS_AREA = 268_435_456;
export const MAX_CANVAS_SIDE = 32_767;

/** Whether a capture of the element's layout size fits into one canvas at the capture scale. */
export function captureFits(widthPx: number, heightPx: number, scale = CAPTURE_SCALE): boolean {
  const width = Math.ceil(widthPx * scale);
  const height = Math.ceil(heightPx * scale);
  return width <= MAX_CANVAS_SIDE && height <= MAX_CANVAS_SIDE && width * height <= MAX_CANVAS_AREA;
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

export function isPng(bytes: Uint8Array): boolean {
  return bytes.length > PNG_SIGNATURE.length && PNG_SIGNATURE.every((byte, i) => bytes[i] === byte);
}

/** The bytes of a base64 data address: what follows its first comma ('' when there is none). */
export function dataUrlBytes(dataUrl: string): Uint8Array {
  const comma = dataUrl.indexOf(',');
  const base64 = comma < 0 ? '' : dataUrl.slice(comma + 1);
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The bytes, when they are a PNG; throws otherwise (a canvas too large, or one that failed). */
export function pngBytesOf(encoded: string | Uint8Array): Uint8Array {
  const bytes = typeof encoded === 'string' ? dataUrlBytes(encoded) : encoded;
  if (!isPng(bytes)) throw new Error(`canvas gave no PNG image (${bytes.length} bytes)`);
  return bytes;
}
