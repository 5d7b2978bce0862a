// The documents named on the command line, as the program hands them to the page's first load:
// read while the window and its web process started, so the first frame can show them.

/** One document: its path as the page's file calls carry it, and its text when the host read it. */
export interface StartupDocument {
  path: string;
  /** Missing when the page must read the file itself (and report a failure as usual). */
  content?: string;
}

declare global {
  interface Window {
    __quillmereStartupDocuments?: unknown;
  }
}

function isStartupDocument(entry: unknown): entry is StartupDocument {
  if (typeof entry !== 'object' || entry === null) return false;
  const { path, content } = entry as { path?: unknown; content?: unknown };
  return typeof path === 'string' && path !== '' && (content === undefined || typeof content === 'string');
}

/**
 * The documents handed to this load, or null when there were none (a reload, a plain browser):
 * the page then asks the host for the command-line files instead. Entries of another shape are
 * skipped. Reading does not remove them; `forget_startup_documents` does.
 */
export function startup_documents(): StartupDocument[] | null {
  if (typeof window === 'undefined') return null;
  const handed = window.__quillmereStartupDocuments;
  return Array.isArray(handed) ? handed.filter(isStartupDocument) : null;
}

/** Drops the handed documents, so their texts live only in the tabs made from them. */
export function forget_startup_documents(): void {
  if (typeof window !== 'undefined') delete window.__quillmereStartupDocuments;
}
