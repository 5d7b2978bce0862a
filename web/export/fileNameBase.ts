// The name an export proposes in the save dialog, taken from the tab's file name.

// Characters no file name may hold on the systems a note travels to, and control characters.
const UNSAFE_NAME_CHARACTERS = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;

/** The name without its last extension: the last "." and what follows, unless a separator does. */
function withoutExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  if (dot < 0) return name;
  const tail = name.slice(dot + 1);
  return tail.includes('/') || tail.includes('\\') ? name : name.slice(0, dot);
}

/**
 * The proposed file name without extension: the tab's `currentFile` without its extension, or
 * `fallback` when the tab has none. An absolute path keeps its folder, so the dialog opens there;
 * anything else is only a name (a restored draft's name may hold a slash), so characters that
 * would lead the dialog into another folder or make an invalid name are replaced by "_".
 */
export function fileNameBase(currentFile: string | null | undefined, fallback: string): string {
  if (!currentFile) return fallback;
  const base = withoutExtension(currentFile);
  const folderEnd = base.startsWith('/') ? base.lastIndexOf('/') + 1 : 0;
  const folder = base.slice(0, folderEnd);
  const name = base.slice(folderEnd).replace(UNSAFE_NAME_CHARACTERS, '_');
  return folder + (name || fallback);
}
