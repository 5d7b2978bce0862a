// Names and paths of documents as the page sees them. The page never resolves a path itself:
// only an absolute path is handed to the file services, so nothing ends up relative to the
// program's working folder.

const DOC_SUFFIXES = ['.md', '.markdown', '.html', '.htm'];

/** Whether a file name names a document the page opens from a browser drop. */
export function isDocFile(name: string | null | undefined): boolean {
  if (!name) return false;
  const lower = name.toLowerCase();
  return DOC_SUFFIXES.some((suffix) => lower.endsWith(suffix));
}

export { baseNameOf as baseName } from '../workspace/fileDisplayName';

export function isAbsolutePath(path: string | null | undefined): path is string {
  return typeof path === 'string' && path.startsWith('/');
}
