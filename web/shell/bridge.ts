// The shell's bridge object. The program injects it into its own page before any script runs;
// in a plain browser it is missing and every call here rejects.

export interface QuillmereBridge {
  /** Sends a command; resolves with the host's JSON answer, rejects with an Error carrying its text. */
  invoke(command: string, args: object): Promise<unknown>;
  /** Adds a listener for a host event; returns its removal. */
  on(event: string, handler: (payload: unknown) => void): () => void;
  /** Called by the host to hand an event to every listener of that name. */
  deliver(event: string, payload: unknown): void;
}

declare global {
  interface Window {
    __quillmereBridge?: QuillmereBridge;
  }
}

export const NO_SHELL_TEXT = 'the desktop shell is not available';

/** Whether the page runs inside the desktop program: the shell's bridge object is present. */
export function isDesktop(): boolean {
  return typeof window !== 'undefined' && window.__quillmereBridge !== undefined;
}

export function bridge(): QuillmereBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__quillmereBridge;
}

function asError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

/** Sends one call; a failure always rejects with an Error whose message is the host's text. */
export async function invoke<T = unknown>(command: string, args: object = {}): Promise<T> {
  const shell = bridge();
  if (!shell) throw new Error(NO_SHELL_TEXT);
  try {
    return (await shell.invoke(command, args)) as T;
  } catch (reason) {
    throw asError(reason);
  }
}
