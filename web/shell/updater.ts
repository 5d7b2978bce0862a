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

/**
 * Downloads, verifies and starts the installer of a found update, reporting progress in order.
 * On success the program ends; a failure rejects with the updater's text.
 */
export async function updater_download_and_install(
  rid: number,
  onProgress: (event: DownloadEvent) => void,
): Promise<void> {
  const remove = bridge()?.on(UPDATER_PROGRESS_EVENT, (payload) => {
    const message = payload as ({ rid?: unknown } & DownloadEvent) | null;
    if (message && message.rid === rid) onProgress(message);
  });
  try {
    await invoke('updater:download_and_install', { rid });
  } finally {
    remove?.();
  }
}
