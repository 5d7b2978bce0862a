// What the update box says: the updater's states and the texts drawn from them.

export type UpdaterState =
  | 'idle'
  | 'checking'
  | 'available'
  | 'latest'
  | 'downloading'
  | 'installing'
  | 'unsupported'
  | 'error';

/** After a check that found a release: its version and notes; after a failure: the error text. */
export type UpdateInfo =
  | { version: string; body: string; error?: undefined }
  | { error: string; version?: undefined; body?: undefined };

export interface UpdateProgress {
  /** Bytes received so far. */
  downloaded: number;
  /** Bytes announced when the download started; 0 when the server did not say. */
  total: number;
}

export const NO_PROGRESS: UpdateProgress = { downloaded: 0, total: 0 };

/** The states in which a new check or an install would overlap work already running. */
export function updaterBusy(state: UpdaterState): boolean {
  return state === 'checking' || state === 'downloading' || state === 'installing';
}

export function updaterErrorText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'object' && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message) return message;
  }
  const text = error === undefined || error === null ? '' : String(error);
  return text || '未知错误';
}

/** Whole per cent received, halves rounded up, never above 100; 0 while the size is unknown. */
export function updatePercent({ downloaded, total }: UpdateProgress): number {
  if (total === 0) return 0;
  return Math.min(100, Math.round((downloaded / total) * 100));
}

/** The first 60 characters of an error for a toast; the box shows the whole text. */
export function shortError(text: string): string {
  return text.slice(0, 60);
}

export function updateStatusText(
  state: UpdaterState,
  info: UpdateInfo | null,
  currentVersion: string,
  progress: UpdateProgress,
): string {
  const current = currentVersion || '—';
  switch (state) {
    case 'checking':
      return '正在检查更新…';
    case 'available':
      return `发现新版本 v${info?.version ?? ''}（当前 v${current}）`;
    case 'latest':
      return `已是最新版本（v${current}）`;
    case 'downloading': {
      const size = progress.total === 0 ? '' : `（共 ${Math.round(progress.total / 1024)} KB）`;
      return `正在下载更新包… ${updatePercent(progress)}%${size}`;
    }
    case 'installing':
      return '正在安装，完成后应用会自动重启';
    case 'unsupported':
      return '自动更新仅在桌面版可用';
    case 'error':
      return `检查更新失败：${info?.error ?? '未知错误'}`;
    default:
      return '更新包会先校验签名再安装；也可手动下载安装包';
  }
}
