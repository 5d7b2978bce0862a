import { beforeEach, describe, expect, it } from 'vitest';
import type { DownloadEvent, UpdateInfo as FoundUpdate } from '../shell/updater';
import { createUpdaterController, type UpdaterController } from './updaterController';
import type { UpdaterSnapshot } from './updaterController';

const RELEASE: FoundUpdate = {
  rid: 1,
  currentVersion: '1.0.7',
  version: '1.0.8',
  date: null,
  body: null,
  rawJson: {},
};

// The page around the controller: a scripted updater service, the toast, the unsaved-changes
// question and the frames, each advanced by the test.
class World {
  isDesktop = true;
  checkAnswer: () => Promise<FoundUpdate | null> = async () => RELEASE;
  downloadEvents: DownloadEvent[] = [];
  downloadError: Error | null = null;
  // Replaces the scripted download when a test needs to hold it halfway.
  downloadImpl: ((onProgress: (event: DownloadEvent) => void) => Promise<void>) | null = null;
  installError: Error | null = null;
  leave = true;
  toasts: string[] = [];
  calls: string[] = [];
  frames: (() => void)[] = [];
  snapshots: UpdaterSnapshot[] = [];
  controller: UpdaterController;

  constructor() {
    this.controller = createUpdaterController({
      isDesktop: true,
      check: () => {
        this.calls.push('check');
        return this.checkAnswer();
      },
      download: async (rid, onProgress) => {
        this.calls.push(`download ${rid}`);
        if (this.downloadImpl) return this.downloadImpl(onProgress);
        for (const event of this.downloadEvents) onProgress(event);
        if (this.downloadError) throw this.downloadError;
      },
      install: async (rid) => {
        this.calls.push(`install ${rid}`);
        if (this.installError) throw this.installError;
      },
      relaunch: async () => {
        this.calls.push('relaunch');
      },
      showToast: (message) => this.toasts.push(message),
      confirmLeave: async () => {
        this.calls.push('confirm');
        return this.leave;
      },
      nextFrame: (callback) => this.frames.push(callback),
    });
    this.controller.subscribe(() => this.snapshots.push(this.controller.getSnapshot()));
  }

  drawFrame() {
    const frames = this.frames;
    this.frames = [];
    for (const frame of frames) frame();
  }

  get state() {
    return this.controller.getSnapshot();
  }
}

let world: World;
beforeEach(() => {
  world = new World();
});

describe('checkForUpdate', () => {
  it('outside the desktop program reports that updates are unsupported and asks nobody', async () => {
    const outside = createUpdaterController({
      isDesktop: false,
      check: async () => {
        throw new Error('must not be asked');
      },
      download: async () => undefined,
      install: async () => undefined,
      relaunch: async () => undefined,
      showToast: (message) => world.toasts.push(message),
      confirmLeave: async () => true,
      nextFrame: () => undefined,
    });
    expect(await outside.checkForUpdate(true)).toBeNull();
    expect(world.toasts).toEqual([]);
    expect(await outside.checkForUpdate(false)).toBeNull();
    expect(outside.getSnapshot().state).toBe('unsupported');
    expect(world.toasts).toEqual(['自动更新仅桌面版可用']);
  });

  it.each<[string, () => Promise<FoundUpdate | null>, boolean, string, string[]]>([
    [
      'a release, silently',
      async () => ({ ...RELEASE, body: 'Faster start' }),
      true,
      'available',
      ['发现新版本 v1.0.8，可在「关于」中更新'],
    ],
    ['a release, asked by hand', async () => RELEASE, false, 'available', []],
    ['nothing new, silently', async () => null, true, 'latest', []],
    ['nothing new, asked by hand', async () => null, false, 'latest', ['已是最新版本']],
    ['a failure, silently', async () => Promise.reject(new Error('offline')), true, 'error', []],
    [
      'a failure, asked by hand',
      async () => Promise.reject(new Error('offline')),
      false,
      'error',
      ['检查更新失败：offline'],
    ],
  ])('%s', async (_, answer, silent, state, toasts) => {
    world.checkAnswer = answer;
    await world.controller.checkForUpdate(silent);
    expect(world.snapshots[0].state).toBe('checking');
    expect(world.state.state).toBe(state);
    expect(world.toasts).toEqual(toasts);
  });

  it('keeps the notes of a found release, an empty text when it has none', async () => {
    world.checkAnswer = async () => ({ ...RELEASE, body: 'Faster start' });
    await world.controller.checkForUpdate(true);
    expect(world.state.info).toEqual({ version: '1.0.8', body: 'Faster start' });
    world.checkAnswer = async () => RELEASE;
    await world.controller.checkForUpdate(true);
    expect(world.state.info).toEqual({ version: '1.0.8', body: '' });
  });

  it('cuts a long error to 60 characters in the toast and keeps it whole in the box', async () => {
    const text =
      'None of the fallback platforms `["linux-x86_64"]` were found in the response `platforms` object';
    world.checkAnswer = async () => Promise.reject(new Error(text));
    await world.controller.checkForUpdate(false);
    expect(world.toasts).toEqual(['检查更新失败：' + text.slice(0, 60)]);
    expect(world.state.info).toEqual({ error: text });
  });
});

describe('installUpdate', () => {
  it('does nothing before a check found a release, or after one found nothing', async () => {
    await world.controller.installUpdate();
    world.checkAnswer = async () => null;
    await world.controller.checkForUpdate(true);
    await world.controller.installUpdate();
    expect(world.calls).toEqual(['check']);
  });

  it('downloads with progress drawn once a frame, asks about unsaved work, then installs', async () => {
    await world.controller.checkForUpdate(true);
    let finish!: () => void;
    const held = new Promise<void>((resolve) => (finish = resolve));
    world.downloadImpl = async (onProgress) => {
      onProgress({ event: 'Started', data: { contentLength: 1048576 } });
      onProgress({ event: 'Progress', data: { chunkLength: 16384 } });
      onProgress({ event: 'Progress', data: { chunkLength: 16384 } });
      await held;
      onProgress({ event: 'Progress', data: { chunkLength: 1048576 - 32768 + 100 } });
      onProgress({ event: 'Finished' });
    };
    world.snapshots = [];
    const install = world.controller.installUpdate();
    expect(world.state.state).toBe('downloading');
    expect(world.state.progress).toEqual({ downloaded: 0, total: 0 });
    expect(world.frames).toHaveLength(1); // three messages, one frame asked for
    world.drawFrame();
    expect(world.state.progress).toEqual({ downloaded: 32768, total: 1048576 });
    expect(world.snapshots).toHaveLength(2); // the start and that one frame
    finish();
    await install;
    expect(world.snapshots.map((s) => s.state)).toContain('installing');
    expect(world.state.progress).toEqual({ downloaded: 1048676, total: 1048576 });
    expect(world.calls).toEqual(['check', 'download 1', 'confirm', 'install 1', 'relaunch']);
    expect(world.toasts[world.toasts.length - 1]).toBe('更新已安装，正在重启…');
  });

  it('without a Content-Length counts from a total of 0', async () => {
    await world.controller.checkForUpdate(true);
    world.downloadEvents = [
      { event: 'Started', data: { contentLength: null } },
      { event: 'Progress', data: { chunkLength: 10 } },
    ];
    world.leave = false;
    const install = world.controller.installUpdate();
    world.drawFrame();
    expect(world.state.progress).toEqual({ downloaded: 10, total: 0 });
    await install;
  });

  it('leaves the installer unstarted when the unsaved-changes question is not answered with leaving', async () => {
    await world.controller.checkForUpdate(true);
    world.leave = false;
    await world.controller.installUpdate();
    expect(world.calls).toEqual(['check', 'download 1', 'confirm']);
    expect(world.state.state).toBe('available');
  });

  it.each([
    ['the download', 'download', ['check', 'download 1']],
    ['the start of the installer', 'install', ['check', 'download 1', 'confirm', 'install 1']],
  ])('a failure of %s shows the error and asks nothing more', async (_, where, calls) => {
    await world.controller.checkForUpdate(true);
    const error = new Error('The signature was created with a different key than the one provided');
    if (where === 'download') world.downloadError = error;
    else world.installError = error;
    world.toasts = [];
    await world.controller.installUpdate();
    expect(world.calls).toEqual(calls);
    expect(world.state.state).toBe('error');
    expect(world.state.info).toEqual({ error: error.message });
    expect(world.toasts).toEqual(['更新失败：' + error.message.slice(0, 60)]);
  });

  it('a check that comes due during the download leaves it alone', async () => {
    await world.controller.checkForUpdate(true);
    let finish!: () => void;
    world.downloadImpl = () => new Promise<void>((resolve) => (finish = resolve));
    world.leave = false;
    const install = world.controller.installUpdate();
    expect(await world.controller.checkForUpdate(true)).toBeNull();
    expect(world.state.state).toBe('downloading');
    expect(world.calls).toEqual(['check', 'download 1']);
    finish();
    await install;
  });

  it('a frame drawn after the download failed leaves the error in place', async () => {
    await world.controller.checkForUpdate(true);
    world.downloadEvents = [{ event: 'Started', data: { contentLength: 100 } }];
    world.downloadError = new Error('Download request failed with status: 404 Not Found');
    await world.controller.installUpdate();
    world.drawFrame();
    expect(world.state.state).toBe('error');
    expect(world.state.progress).toEqual({ downloaded: 0, total: 0 });
  });
});
