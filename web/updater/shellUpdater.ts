// The desktop program's updater as the update box uses it, through the shell's page library.
import { isDesktop, relaunch_app, updater_check, updater_download, updater_install } from '../shell';
import type { UpdaterServices } from './updaterController';

export const shellUpdaterServices: UpdaterServices = {
  isDesktop: isDesktop(),
  check: () => updater_check(),
  download: (rid, onProgress) => updater_download(rid, onProgress),
  install: (rid) => updater_install(rid),
  relaunch: () => relaunch_app(),
};
