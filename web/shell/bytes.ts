/**
 * Bytes as base64 text, the form in which the shell takes large byte contents: the web view hands
 * a string to the shell in one piece, while an array of numbers travels element by element.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  const CHUNK = 0x8000;
  let binary = '';
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  }
  return btoa(binary);
}
