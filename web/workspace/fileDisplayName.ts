// How file names are shown. On this platform only "/" separates folders: a backslash is an
// ordinary character of a name. Names reach the page in the host's carried form, where each byte
// that is not part of valid UTF-8 travels as U+0000 and two hex digits (the real name is needed to
// open and save the file again); shown, those bytes read as U+FFFD, as invalid bytes in a
// document do.

const CARRIED_BYTE = /\u0000([0-9a-fA-F]{2})/g;

/** The last component of a path; a name without "/" is its own base name. */
export function baseNameOf(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** A name or path as the user sees it: the carried bytes decoded as UTF-8, invalid ones as U+FFFD. */
export function displayFileName(carried: string): string {
  if (!carried.includes('\u0000')) return carried;
  const encoder = new TextEncoder();
  const parts: Uint8Array[] = [];
  let last = 0;
  for (const match of carried.matchAll(CARRIED_BYTE)) {
    parts.push(encoder.encode(carried.slice(last, match.index)));
    parts.push(Uint8Array.of(parseInt(match[1], 16)));
    last = match.index + match[0].length;
  }
  parts.push(encoder.encode(carried.slice(last)));
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  // A stray U+0000 that carries nothing would read as an invisible character; it is no name's.
  return new TextDecoder().decode(bytes).replace(/\u0000/g, '\uFFFD');
}

/** The base name of a path as shown in a tab, a header or a title. */
export function displayBaseName(path: string): string {
  return displayFileName(baseNameOf(path));
}
