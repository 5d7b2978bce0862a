import { bridge, invoke } from './bridge';

export interface UpdateInfo {
  /** Names the found update in updater_download_and_install. */
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** Download progress arrives as this event, its payload {rid, ...DownloadEvent}. */
export const UPDATER_PROGRESS_EVENT = 'updater:progress';

/** Asks the update server for a newer release: null when there is none. */
export function updater_check(): Promise<UpdateInfo | null> {
  return invoke<UpdateInfo | null>('updater:check');
}

// Runs `command` on the update `rid` while its progress messages reach `onProgress` in order.
async function withProgress(
  command: string,
  rid: number,
  onProgress: (event: DownloadEvent) => void,
): Promise<void> {
  const remove = bridge()?.on(UPDATER_PROGRESS_EVENT, (payload) => {
    const message = payload as ({ rid?: unknown } & DownloadEvent) | null;
    if (message && message.rid === rid) onProgress(message);
  });
  try {
    await invoke(command, { rid });
  } finally {
    remove?.();
  }
}

/**
 * Downloads, verifies and starts the installer of a found update, reporting progress in order.
 * On success the program ends; a failure rejects with the updater's text.
 */
export function updater_download_and_install(
  rid: number,
  onProgress: (event: DownloadEvent) => void,
): Promise<void> {
  return withProgress('updater:download_and_install', rid, onProgress);
}

/** Downloads the installer of a found update and checks its signature; nothing is started yet. */
export function updater_download(rid: number, onProgress: (event: DownloadEvent) => void): Promise<void> {
  return withProgress('updater:download', rid, onProgress);
}

/**
 * Starts the verified installer of a downloaded update; the program ends when it has started, so
 * only a failure answers.
 */
export async function updater_install(rid: number): Promise<void> {
  await invoke('updater:install', { rid });
}
