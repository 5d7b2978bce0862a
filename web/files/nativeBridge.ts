// The page's side of the host: files handed over by drops, a second launch and the command line,
// and the close request. Started once when the page mounts; the returned function removes it.

import type { StartupDocument } from '../shell';

export type Unsubscribe = () => unknown;

export interface BridgeEnv {
  /** Whether the page runs inside the desktop program (the host's bridge object is present). */
  isDesktop: boolean;
  onFileDrop(handler: (payload: unknown) => void): Promise<Unsubscribe>;
  onEvent(event: string, handler: (payload: unknown) => void): Promise<Unsubscribe>;
  callHost(command: string): Promise<unknown>;
  /** The command-line documents the host handed to this load, or null to ask `get_cli_files`. */
  startupDocuments(): StartupDocument[] | null;
  forgetStartupDocuments(): void;
  /** Opens a file into a tab; `knownText` is its text when it was already read. */
  openFileFromPath(path: string, knownText?: string): unknown;
  onCloseRequested(): void;
}

export const OPEN_FILE_EVENT = 'open-file-from-instance';
export const CLOSE_REQUESTED_EVENT = 'close-requested';

function pathsOfDrop(payload: unknown): unknown[] {
  const paths = (payload as { paths?: unknown } | null | undefined)?.paths;
  return Array.isArray(paths) ? paths : [];
}

/** The paths an "open-file-from-instance" payload names: one string as it is, or each non-empty array element. */
export function pathsOfHandOver(payload: unknown): string[] {
  if (typeof payload === 'string') return [payload];
  if (Array.isArray(payload)) return payload.filter((p): p is string => typeof p === 'string' && p !== '');
  return [];
}

export function startNativeBridge(env: BridgeEnv): () => void {
  let removed = false;
  const unsubscribes: Unsubscribe[] = [];

  // A subscription that completes after the wiring was removed is cancelled at once.
  function keep(unsubscribe: Unsubscribe) {
    if (removed) cancel(unsubscribe);
    else unsubscribes.push(unsubscribe);
  }

  function cancel(unsubscribe: Unsubscribe) {
    try {
      Promise.resolve(unsubscribe()).catch(() => undefined);
    } catch {
      // The page is going away; a subscription the host already dropped needs nothing more.
    }
  }

  // A subscription the host refuses is left to the page's unhandled-rejection report; without the
  // "close-requested" one, frontend_ready is never sent and the window closes without asking.
  if (env.isDesktop) {
    void env
      .onFileDrop((payload) => {
        for (const path of pathsOfDrop(payload)) env.openFileFromPath(path as string);
      })
      .then(keep);

    void env
      .onEvent(OPEN_FILE_EVENT, (payload) => {
        for (const path of pathsOfHandOver(payload)) env.openFileFromPath(path);
      })
      .then(keep);

    // The host hands the command-line documents to the page's first load, most of them already
    // read; they open a step later, like an answer of `get_cli_files`, so a restored draft's tab
    // still comes first.
    const startup = env.startupDocuments();
    if (startup) {
      void Promise.resolve().then(() => {
        if (removed) return;
        env.forgetStartupDocuments();
        for (const document of startup) env.openFileFromPath(document.path, document.content);
      });
    } else {
      env.callHost('get_cli_files').then(
        (answer) => {
          if (removed || !Array.isArray(answer)) return;
          for (const path of answer) if (typeof path === 'string' && path !== '') env.openFileFromPath(path);
        },
        () => undefined,
      );
    }

    // The host holds back closes only after frontend_ready, so it is sent only once this page
    // can hear "close-requested".
    void env
      .onEvent(CLOSE_REQUESTED_EVENT, () => env.onCloseRequested())
      .then((unsubscribe) => {
        keep(unsubscribe);
        if (!removed) env.callHost('frontend_ready').catch(() => undefined);
      });
  }

  return () => {
    removed = true;
    for (const unsubscribe of unsubscribes.splice(0)) cancel(unsubscribe);
  };
}
