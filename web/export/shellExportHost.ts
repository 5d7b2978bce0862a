// The desktop program as the exports use it, through the shell's page library.
import { call_host, pick_save_path } from '../shell';
import type { ExportHost } from './exportOperations';

export const shellExportHost: ExportHost = {
  pickSavePath: (options) => pick_save_path(options),
  callHost: (command, args) => call_host(command, args),
};
