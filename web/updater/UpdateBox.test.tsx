import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DownloadEvent, UpdateInfo as FoundUpdate } from '../shell/updater';
import { oneValueFor, ProvideSlices } from '../workspace/sliceContext';
import { SettingsContext, ToastContext } from '../workspace/workspaceContexts';
import { UpdaterContext } from './updaterContext';
import { Toast } from '../workspace/Toast';
import { useToast } from '../workspace/useToast';
import { UpdateBox } from './UpdateBox';
import type { UpdaterServices } from './updaterController';
import { SILENT_CHECK_DELAY_MS, useSilentUpdateCheck, useUpdaterSlice } from './useUpdaterSlice';

const RELEASE: FoundUpdate = {
  rid: 3,
  currentVersion: '1.0.7',
  version: '1.0.8',
  date: '2026-12-01T08:30:00Z',
  body: '启动更快\n修复保存',
  rawJson: {},
};

// The update service as the page sees it; the download stops halfway until the test lets it go.
class FakeUpdater implements UpdaterServices {
  isDesktop = true;
  answer: FoundUpdate | null = RELEASE;
  checks = 0;
  progress: ((event: DownloadEvent) => void) | null = null;
  private finishDownload: (() => void) | null = null;

  check = async () => {
    this.checks += 1;
    return this.answer;
  };
  download = (_rid: number, onProgress: (event: DownloadEvent) => void) =>
    new Promise<void>((resolve) => {
      this.progress = onProgress;
      this.finishDownload = resolve;
    });
  install = vi.fn(async () => undefined);
  relaunch = vi.fn(async () => undefined);
  finish() {
    this.progress?.({ event: 'Finished' });
    this.finishDownload?.();
  }
}

let frames: (() => void)[] = [];

function Page({ services }: { services: FakeUpdater }) {
  const toast = useToast();
  const updater = useUpdaterSlice({
    services,
    showToastRef: toast.showToastRef,
    confirmLeave: async () => true,
    nextFrame: (callback) => frames.push(callback),
  });
  useSilentUpdateCheck(updater.slice.isDesktop, updater.slice.checkForUpdate);
  const value = { darkMode: false, ...toast.slice, ...updater.slice };
  return (
    <ProvideSlices values={oneValueFor([SettingsContext, ToastContext, UpdaterContext], value)}>
      <UpdateBox currentVersion="1.0.7" />
      <Toast />
    </ProvideSlices>
  );
}

const status = () => screen.getByTestId('update-status').textContent;
const toast = () => screen.queryByTestId('toast')?.textContent ?? null;
const flush = () => act(async () => undefined);

afterEach(() => {
  vi.useRealTimers();
  frames = [];
});

describe('the update box', () => {
  it('checks once, silently, five seconds after start and shows the release it found', async () => {
    vi.useFakeTimers();
    const services = new FakeUpdater();
    render(<Page services={services} />);
    expect(status()).toBe('更新包会先校验签名再安装；也可手动下载安装包');
    await act(async () => vi.advanceTimersByTime(SILENT_CHECK_DELAY_MS - 1));
    expect(services.checks).toBe(0);
    await act(async () => vi.advanceTimersByTime(1));
    expect(services.checks).toBe(1);
    expect(toast()).toBe('发现新版本 v1.0.8，可在「关于」中更新');
    expect(status()).toBe('发现新版本 v1.0.8（当前 v1.0.7）');
    expect(screen.getByTestId('update-notes').textContent).toBe('启动更快\n修复保存');
    expect(screen.getByTestId('update-install').textContent).toBe('下载并安装 v1.0.8（安装后自动重启）');
    await act(async () => vi.advanceTimersByTime(60_000));
    expect(services.checks).toBe(1);
  });

  it('outside the desktop program never checks by itself and says so when asked', async () => {
    vi.useFakeTimers();
    const services = new FakeUpdater();
    services.isDesktop = false;
    render(<Page services={services} />);
    await act(async () => vi.advanceTimersByTime(SILENT_CHECK_DELAY_MS * 2));
    fireEvent.click(screen.getByTestId('update-check'));
    await flush();
    expect(status()).toBe('自动更新仅在桌面版可用');
    expect(toast()).toBe('自动更新仅桌面版可用');
    expect(services.checks).toBe(0);
  });

  it('a check by hand with nothing new says so; the button rests while checking', async () => {
    const services = new FakeUpdater();
    services.answer = null;
    render(<Page services={services} />);
    const button = screen.getByTestId('update-check') as HTMLButtonElement;
    fireEvent.click(button);
    expect(button.textContent).toBe('检查中…');
    expect(button.disabled).toBe(true);
    await flush();
    expect(status()).toBe('已是最新版本（v1.0.7）');
    expect(toast()).toBe('已是最新版本');
    expect(button.disabled).toBe(false);
  });

  it('downloads with a progress bar and starts the installer when the download is verified', async () => {
    const services = new FakeUpdater();
    render(<Page services={services} />);
    fireEvent.click(screen.getByTestId('update-check'));
    await flush();
    fireEvent.click(screen.getByTestId('update-install'));
    await flush();
    expect((screen.getByTestId('update-check') as HTMLButtonElement).disabled).toBe(true);
    act(() => {
      services.progress?.({ event: 'Started', data: { contentLength: 1048576 } });
      services.progress?.({ event: 'Progress', data: { chunkLength: 262144 } });
    });
    expect(status()).toBe('正在下载更新包… 0%');
    act(() => frames.splice(0).forEach((frame) => frame()));
    expect(status()).toBe('正在下载更新包… 25%（共 1024 KB）');
    const fill = screen.getByTestId('update-progress').firstElementChild as HTMLElement;
    expect(fill.style.width).toBe('25%');
    await act(async () => services.finish());
    expect(services.install).toHaveBeenCalledWith(3);
    expect(status()).toBe('正在安装，完成后应用会自动重启');
  });
});
