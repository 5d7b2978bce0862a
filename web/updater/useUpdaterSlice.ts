import { Download, RefreshCw } from 'lucide-react';
import { useEffect, useMemo, useState, useSyncExternalStore, type MutableRefObject } from 'react';
import { useLatest } from '../workspace/useLatest';
import { refreshCommandState, useRegisteredCommands, type Command } from '../commands/registry';
import type { UpdateInfo as FoundUpdate } from '../shell/updater';
import { createUpdaterController, type UpdaterServices } from './updaterController';
import { updaterBusy, type UpdateInfo, type UpdateProgress, type UpdaterState } from './updateStatus';

/** Where the drawn download progress is read; it changes at most once a frame. */
export interface UpdateProgressSource {
  subscribe(listener: () => void): () => void;
  get(): UpdateProgress;
}

export interface UpdaterSlice {
  updaterState: UpdaterState;
  updaterInfo: UpdateInfo | null;
  /** Read by the update box alone, so a download redraws only the box. */
  updaterProgress: UpdateProgressSource;
  checkForUpdate: (silent: boolean) => Promise<FoundUpdate | null>;
  installUpdate: () => Promise<void>;
  isDesktop: boolean;
}

export interface UpdaterDepsForPage {
  services: UpdaterServices;
  showToastRef: MutableRefObject<(message: string) => void>;
  confirmLeave: () => Promise<boolean>;
  nextFrame?: (callback: () => void) => void;
}

export const SILENT_CHECK_DELAY_MS = 5000;

const browserNextFrame = (callback: () => void) => {
  window.requestAnimationFrame(() => callback());
};

/**
 * The update state of the page and its operations, created once; registers the two commands the
 * update box's buttons run.
 */
export function useUpdaterSlice({ services, showToastRef, confirmLeave, nextFrame }: UpdaterDepsForPage) {
  const live = useLatest({ confirmLeave, showToastRef });
  // One controller for the life of the page; what it calls back is read when it calls.
  const [controller] = useState(() =>
    createUpdaterController({
      ...services,
      showToast: (message) => live.current.showToastRef.current(message),
      confirmLeave: () => live.current.confirmLeave(),
      nextFrame: nextFrame ?? browserNextFrame,
    }),
  );
  const state = useSyncExternalStore(controller.subscribe, () => controller.getSnapshot().state);
  const info = useSyncExternalStore(controller.subscribe, () => controller.getSnapshot().info);

  const progress = useMemo<UpdateProgressSource>(
    () => ({ subscribe: controller.subscribe, get: () => controller.getSnapshot().progress }),
    [controller],
  );

  const commands = useMemo((): Command[] => {
    const stateNow = () => controller.getSnapshot().state;
    return [
      {
        id: 'checkUpdate',
        label: '检查更新',
        icon: RefreshCw,
        run: () => void controller.checkForUpdate(false),
        isEnabled: () => !updaterBusy(stateNow()),
      },
      {
        id: 'installUpdate',
        label: '下载并安装',
        icon: Download,
        run: () => void controller.installUpdate(),
        isEnabled: () => stateNow() === 'available',
      },
    ];
  }, [controller]);
  useRegisteredCommands(commands);
  useEffect(() => refreshCommandState(), [state]);

  const slice: UpdaterSlice = {
    updaterState: state,
    updaterInfo: info,
    updaterProgress: progress,
    checkForUpdate: controller.checkForUpdate,
    installUpdate: controller.installUpdate,
    isDesktop: services.isDesktop,
  };
  return { slice, controller };
}

/** One silent check a few seconds after start, inside the desktop program only. */
export function useSilentUpdateCheck(isDesktop: boolean, checkForUpdate: (silent: boolean) => unknown): void {
  const check = useLatest(checkForUpdate);
  useEffect(() => {
    if (!isDesktop) return undefined;
    const timer = setTimeout(() => void check.current(true), SILENT_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isDesktop, check]);
}

/** The download progress as drawn, re-rendering the caller at most once a frame. */
export function useUpdateProgress(source: UpdateProgressSource): UpdateProgress {
  return useSyncExternalStore(source.subscribe, source.get);
}
