// The file name the save dialog proposes for a tab that has never been written anywhere.

const MAX_NAME_LENGTH = 50;
const FORBIDDEN = /[\\/:*?"<>|#]/g;
// 1 to 6 number signs, white space, then the heading text up to the very end of the line
// (`.` does not match a carriage return, so a line still ending in one is no heading).
const HEADING = /^#{1,6}\s+(.+)$/;

// The cut counts UTF-16 code units but never splits a surrogate pair: half a character cannot be
// carried to the dialog as text.
function clean(text: string): string {
  const cut = text.trim().replace(FORBIDDEN, '').slice(0, MAX_NAME_LENGTH);
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
}

/** The suggested base name without extension: first heading, else first non-empty line, else "untitled". */
export function suggestFileName(text: string): string {
  const lines = text.split('\n');
  for (const line of lines) {
    const heading = HEADING.exec(line);
    if (!heading) continue;
    const name = clean(heading[1]);
    if (name) return name;
  }
  for (const line of lines) {
    const name = clean(line);
    if (name) return name;
  }
  return 'untitled';
}
