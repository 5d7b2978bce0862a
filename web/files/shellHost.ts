// The desktop program as the files subsystem uses it, through the shell's page library.
import {
  call_host,
  forget_startup_documents,
  isDesktop,
  load_text_file,
  pick_open_paths,
  pick_save_path,
  save_text_file,
  startup_documents,
  subscribe_event,
  window_file_drop,
} from '../shell';
import type { FilesHost } from './useFilesSlice';

export const shellFilesHost: FilesHost = {
  isDesktop: isDesktop(),
  callHost: (command) => call_host(command),
  startupDocuments: startup_documents,
  forgetStartupDocuments: forget_startup_documents,
  onEvent: (event, handler) => subscribe_event(event, handler),
  onFileDrop: (handler) => window_file_drop(handler),
  pickOpenPaths: (options) => pick_open_paths(options),
  pickSavePath: (options) => pick_save_path(options),
  loadTextFile: (path) => load_text_file(path),
  saveTextFile: (path, text) => save_text_file(path, text),
  pathKind: async (path) => {
    const kind = await call_host('path_kind', { path });
    if (kind === 'file' || kind === 'link' || kind === 'folder' || kind === 'other' || kind === 'missing')
      return kind;
    throw new Error(`unexpected path kind: ${String(kind)}`);
  },
};
