import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  call_host,
  get_app_version,
  isDesktop,
  load_text_file,
  pick_open_paths,
  pick_save_path,
  relaunch_app,
  save_binary_file,
  save_text_file,
  subscribe_event,
  updater_check,
  updater_download,
  updater_download_and_install,
  updater_install,
  window_file_drop,
} from './index';
import { FakeBridge, removeBridge } from './testing/fakeBridge';

afterEach(removeBridge);

describe('calls', () => {
  it('tells whether the page runs in the program', () => {
    expect(isDesktop()).toBe(false);
    new FakeBridge().install();
    expect(isDesktop()).toBe(true);
  });

  it('rejects outside the program without touching anything', async () => {
    await expect(call_host('get_cli_files')).rejects.toThrow('the desktop shell is not available');
    await expect(load_text_file('/a.md')).rejects.toThrow('the desktop shell is not available');
  });

  it('rejects with the host text exactly, also when the host gives no Error', async () => {
    const fake = new FakeBridge()
      .answer('read_dir_by_path', () => {
        throw new Error('不是有效目录: /x');
      })
      .answer('odd', () => {
        throw 'plain text';
      })
      .install();
    await expect(call_host('read_dir_by_path', { path: '/x' })).rejects.toEqual(
      new Error('不是有效目录: /x'),
    );
    await expect(call_host('odd')).rejects.toEqual(new Error('plain text'));
    await expect(call_host('nope')).rejects.toEqual(new Error('Command nope not found'));
    expect(fake.calls[0]).toEqual({ command: 'read_dir_by_path', args: { path: '/x' } });
  });

  it.each([
    ['load_text_file', () => load_text_file('/d/a.md'), 'fs:read_text_file', { path: '/d/a.md' }],
    [
      'save_text_file',
      () => save_text_file('/d/a.md', '# 中文\n'),
      'fs:write_text_file',
      { path: '/d/a.md', content: '# 中文\n' },
    ],
    [
      'save_binary_file',
      () => save_binary_file('/d/a.png', new Uint8Array([137, 80, 78, 71])),
      'fs:write_file',
      { path: '/d/a.png', content: 'iVBORw==' },
    ],
    [
      'pick_open_paths',
      () => pick_open_paths({ multiple: true, filters: [{ name: 'Markdown', extensions: ['md'] }] }),
      'dialog:open',
      { multiple: true, filters: [{ name: 'Markdown', extensions: ['md'] }] },
    ],
    ['pick_save_path', () => pick_save_path({ defaultPath: 'a.md' }), 'dialog:save', { defaultPath: 'a.md' }],
    ['get_app_version', () => get_app_version(), 'app:version', {}],
    ['updater_check', () => updater_check(), 'updater:check', {}],
    ['updater_download', () => updater_download(4, () => undefined), 'updater:download', { rid: 4 }],
    ['updater_install', () => updater_install(4), 'updater:install', { rid: 4 }],
    ['relaunch_app', () => relaunch_app(), 'process:restart', {}],
  ])('%s sends the granted key', async (_name, run, command, args) => {
    const fake = new FakeBridge().answer(command, () => 'answer').install();
    await run();
    expect(fake.calls).toEqual([{ command, args }]);
  });
});

describe('events', () => {
  it('hands payloads to the handler until the handle unsubscribes', async () => {
    let nextId = 7;
    const fake = new FakeBridge()
      .answer('event:listen', () => nextId++)
      .answer('event:unlisten', () => null)
      .install();
    const handler = vi.fn();
    const unsubscribe = await subscribe_event('open-file-from-instance', handler);
    expect(fake.calls).toEqual([{ command: 'event:listen', args: { event: 'open-file-from-instance' } }]);

    fake.deliver('open-file-from-instance', '/a.md');
    fake.deliver('close-requested', null);
    expect(handler.mock.calls).toEqual([['/a.md']]);

    await unsubscribe();
    await unsubscribe();
    fake.deliver('open-file-from-instance', '/b.md');
    expect(handler).toHaveBeenCalledTimes(1);
    expect(fake.calls.filter((c) => c.command === 'event:unlisten')).toEqual([
      { command: 'event:unlisten', args: { event: 'open-file-from-instance', id: 7 } },
    ]);
  });

  it('adds no listener when the host refuses the subscription', async () => {
    const fake = new FakeBridge()
      .answer('event:listen', () => {
        throw new Error('Command event:listen not allowed by ACL');
      })
      .install();
    await expect(subscribe_event('close-requested', () => undefined)).rejects.toThrow(
      'Command event:listen not allowed by ACL',
    );
    expect(fake.listenerCount('close-requested')).toBe(0);
  });

  it('delivers file drops with their paths', async () => {
    const fake = new FakeBridge().answer('event:listen', () => 1).install();
    const drops: unknown[] = [];
    await window_file_drop((payload) => drops.push(payload.paths));
    fake.deliver('window:file-drop', { paths: ['/a.md', '/b.png'] });
    expect(drops).toEqual([['/a.md', '/b.png']]);
  });
});

describe('updater', () => {
  it('reports the progress of its own download only, and stops listening when it ends', async () => {
    const fake = new FakeBridge();
    fake
      .answer('updater:download_and_install', () => {
        fake.deliver('updater:progress', { rid: 3, event: 'Started', data: { contentLength: null } });
        fake.deliver('updater:progress', { rid: 4, event: 'Finished' });
        fake.deliver('updater:progress', { rid: 3, event: 'Finished' });
        throw new Error('The signature verification failed');
      })
      .install();
    const events: string[] = [];
    await expect(updater_download_and_install(3, (e) => events.push(e.event))).rejects.toThrow(
      'The signature verification failed',
    );
    expect(events).toEqual(['Started', 'Finished']);
    expect(fake.listenerCount('updater:progress')).toBe(0);
  });
});
