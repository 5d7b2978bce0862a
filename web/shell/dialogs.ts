import { invoke } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple?: boolean;
  /** Choose a folder instead of files. */
  directory?: boolean;
  filters?: DialogFilter[];
  /** A folder to start in, or a file to select. */
  defaultPath?: string;
  title?: string;
}

export interface SaveDialogOptions {
  filters?: DialogFilter[];
  /** The suggested name, alone or with its folder. */
  defaultPath?: string;
  title?: string;
}

/** The system's open dialog: null when cancelled, a path, or a list of paths when `multiple`. */
export function pick_open_paths(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('dialog:open', options);
}

/** The system's save dialog: the chosen path, or null when cancelled. */
export function pick_save_path(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('dialog:save', options);
}
