import { invoke } from './bridge';

/** The program's version text ("1.0.7"). */
export function get_app_version(): Promise<string> {
  return invoke<string>('app:version');
}

/** Starts the program again; the page ends with it. */
export async function relaunch_app(): Promise<void> {
  await invoke('process:restart');
}
