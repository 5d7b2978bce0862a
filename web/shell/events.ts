import { bridge, invoke, NO_SHELL_TEXT } from './bridge';

/** Ends one subscription; calling it again does nothing. */
export type Unsubscribe = () => Promise<void>;

export const FILE_DROP_EVENT = 'window:file-drop';

export interface FileDropPayload {
  paths: string[];
}

// Local listeners by the id the host gave their subscription.
const removals = new Map<number, () => void>();

/**
 * Subscribes to a host event. The host checks the subscription first; once it resolves, every
 * event of that name hands its payload to `handler`.
 */
export async function subscribe_event<T = unknown>(
  event: string,
  handler: (payload: T) => void,
): Promise<Unsubscribe> {
  const id = await invoke<number>('event:listen', { event });
  const shell = bridge();
  if (!shell) throw new Error(NO_SHELL_TEXT);
  removals.set(
    id,
    shell.on(event, (payload) => handler(payload as T)),
  );
  return () => unsubscribe_event(event, id);
}

/** Removes the subscription `id` of `event`: no further payloads reach its handler. */
export async function unsubscribe_event(event: string, id: number): Promise<void> {
  const remove = removals.get(id);
  if (!remove) return;
  removals.delete(id);
  remove();
  await invoke('event:unlisten', { event, id });
}

/** Files dropped on the window, with their local paths in drop order. */
export function window_file_drop(handler: (payload: FileDropPayload) => void): Promise<Unsubscribe> {
  return subscribe_event<FileDropPayload>(FILE_DROP_EVENT, handler);
}
