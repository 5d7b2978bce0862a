// The update state and its two operations, apart from React: the check (silent at start, spoken
// when the user asks) and the install (download with progress, the unsaved-changes question,
// then the installer). Progress messages arrive per received piece; the drawn progress changes
// at most once a frame.
import type { DownloadEvent, UpdateInfo as FoundUpdate } from '../shell/updater';
import {
  NO_PROGRESS,
  shortError,
  updaterErrorText,
  type UpdateInfo,
  type UpdateProgress,
  type UpdaterState,
} from './updateStatus';

export interface UpdaterServices {
  isDesktop: boolean;
  check(): Promise<FoundUpdate | null>;
  download(rid: number, onProgress: (event: DownloadEvent) => void): Promise<void>;
  /** Starts the verified installer; the program ends when that works. */
  install(rid: number): Promise<void>;
  relaunch(): Promise<void>;
}

export interface UpdaterDeps extends UpdaterServices {
  showToast(message: string): void;
  /** Asks about unsaved documents before the program ends: true to go on. */
  confirmLeave(): Promise<boolean>;
  /** Runs `callback` before the next frame is drawn. */
  nextFrame(callback: () => void): void;
}

export interface UpdaterSnapshot {
  state: UpdaterState;
  info: UpdateInfo | null;
  progress: UpdateProgress;
}

export interface UpdaterController {
  getSnapshot(): UpdaterSnapshot;
  subscribe(listener: () => void): () => void;
  checkForUpdate(silent: boolean): Promise<FoundUpdate | null>;
  installUpdate(): Promise<void>;
}

export function createUpdaterController(deps: UpdaterDeps): UpdaterController {
  let snapshot: UpdaterSnapshot = { state: 'idle', info: null, progress: NO_PROGRESS };
  const listeners = new Set<() => void>();
  // The handle of the last check that found a release; installs work on it.
  let found: FoundUpdate | null = null;
  // Each download counts on its own; a frame queued by an earlier one draws nothing.
  let download = 0;

  function set(change: Partial<UpdaterSnapshot>) {
    snapshot = { ...snapshot, ...change };
    for (const listener of [...listeners]) listener();
  }

  function fail(error: unknown, toastPrefix: string, silent: boolean) {
    const text = updaterErrorText(error);
    set({ state: 'error', info: { error: text } });
    if (!silent) deps.showToast(toastPrefix + shortError(text));
  }

  async function checkForUpdate(silent: boolean): Promise<FoundUpdate | null> {
    if (!deps.isDesktop) {
      set({ state: 'unsupported' });
      if (!silent) deps.showToast('自动更新仅桌面版可用');
      return null;
    }
    // A check while an update is being downloaded or started would take the box away from it
    // (the silent check may come due while the user is already installing).
    if (snapshot.state === 'downloading' || snapshot.state === 'installing') return null;
    set({ state: 'checking' });
    try {
      const update = await deps.check();
      if (update) {
        found = update;
        set({ state: 'available', info: { version: update.version, body: update.body ?? '' } });
        if (silent) deps.showToast(`发现新版本 v${update.version}，可在「关于」中更新`);
        return update;
      }
      found = null;
      set({ state: 'latest', info: null });
      if (!silent) deps.showToast('已是最新版本');
      return null;
    } catch (error) {
      found = null;
      fail(error, '检查更新失败：', silent);
      return null;
    }
  }

  async function downloadWithProgress(rid: number): Promise<void> {
    const mine = ++download;
    let received = 0;
    let total = 0;
    let framePending = false;
    const draw = () => {
      framePending = false;
      if (mine === download && snapshot.state === 'downloading') {
        set({ progress: { downloaded: received, total } });
      }
    };
    const drawNextFrame = () => {
      if (framePending) return;
      framePending = true;
      deps.nextFrame(draw);
    };
    set({ state: 'downloading', progress: NO_PROGRESS });
    await deps.download(rid, (event) => {
      switch (event.event) {
        case 'Started':
          total = event.data?.contentLength ?? 0;
          received = 0;
          drawNextFrame();
          break;
        case 'Progress':
          received += event.data?.chunkLength ?? 0;
          drawNextFrame();
          break;
        case 'Finished':
          set({ state: 'installing', progress: { downloaded: received, total } });
          break;
      }
    });
  }

  async function installUpdate(): Promise<void> {
    const update = found;
    if (!update || snapshot.state === 'downloading' || snapshot.state === 'installing') return;
    try {
      await downloadWithProgress(update.rid);
    } catch (error) {
      fail(error, '更新失败：', false);
      return;
    }
    // The installer ends the program: unsaved documents are asked about first, now that the
    // download is verified and nothing is left but to start it.
    if (!(await deps.confirmLeave())) {
      set({ state: 'available' });
      return;
    }
    try {
      await deps.install(update.rid);
    } catch (error) {
      fail(error, '更新失败：', false);
      return;
    }
    deps.showToast('更新已安装，正在重启…');
    deps.relaunch().catch(() => undefined);
  }

  return {
    getSnapshot: () => snapshot,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    checkForUpdate,
    installUpdate,
  };
}
