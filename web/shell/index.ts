// The page's side of the desktop shell: host commands, events and the shell's services.
export { isDesktop } from './bridge';
export type { QuillmereBridge } from './bridge';
export { call_host } from './commands';
export { subscribe_event, unsubscribe_event, window_file_drop, FILE_DROP_EVENT } from './events';
export type { Unsubscribe, FileDropPayload } from './events';
export { load_text_file, save_text_file, save_binary_file } from './files';
export { startup_documents, forget_startup_documents } from './startupDocuments';
export type { StartupDocument } from './startupDocuments';
export { pick_open_paths, pick_save_path } from './dialogs';
export type { DialogFilter, OpenDialogOptions, SaveDialogOptions } from './dialogs';
export { get_app_version, relaunch_app } from './app';
export { updater_check, updater_download, updater_download_and_install, updater_install } from './updater';
export type { UpdateInfo, DownloadEvent } from './updater';
