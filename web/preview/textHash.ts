/** A 32-bit djb2 hash over the UTF-16 code units: one cheap pass, fine for cache keys and cut points. */
export function textHash(text: string): number {
  let hash = 5381;
  for (let i = 0; i < text.length; i++) hash = (Math.imul(hash, 33) + text.charCodeAt(i)) >>> 0;
  return hash;
}
