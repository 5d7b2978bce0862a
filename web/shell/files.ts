import { invoke } from './bridge';
import { bytesToBase64 } from './bytes';

/**
 * The whole file as text: UTF-8 with a leading byte-order mark dropped and invalid bytes shown as
 * U+FFFD; line ends stay as they are.
 */
export function load_text_file(path: string): Promise<string> {
  return invoke<string>('fs:read_text_file', { path });
}

/** Replaces the whole file with the UTF-8 text (no byte-order mark), creating it if needed. */
export async function save_text_file(path: string, text: string): Promise<void> {
  await invoke('fs:write_text_file', { path, content: text });
}

/** Writes bytes through the shell's file service. The program does not grant it to the page. */
export async function save_binary_file(path: string, bytes: Uint8Array): Promise<void> {
  await invoke('fs:write_file', { path, content: bytesToBase64(bytes) });
}
