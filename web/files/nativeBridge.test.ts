import { beforeEach, describe, expect, it } from 'vitest';
import { pathsOfHandOver, startNativeBridge, type BridgeEnv } from './nativeBridge';
import type { StartupDocument } from '../shell';

// A host whose subscriptions and commands complete when the test says so, so the order of the
// wiring and its removal can be observed step by step.
class Host {
  log: string[] = [];
  handlers = new Map<string, (payload: unknown) => void>();
  private pending: (() => void)[] = [];
  cliFiles: unknown = ['/d/a.md', '', '/d/b.md'];
  startup: StartupDocument[] | null = null;

  env(isDesktop = true): BridgeEnv {
    return {
      isDesktop,
      onFileDrop: (handler) => this.subscribe('file-drop', handler),
      onEvent: (event, handler) => this.subscribe(event, handler),
      callHost: (command) =>
        this.later(() => {
          this.log.push(`call ${command}`);
          if (command === 'get_cli_files') return this.cliFiles;
          return null;
        }),
      startupDocuments: () => this.startup,
      forgetStartupDocuments: () => {
        this.log.push('forget startup documents');
        this.startup = null;
      },
      openFileFromPath: (path, knownText) =>
        this.log.push(knownText === undefined ? `open ${path}` : `open ${path} with ${knownText}`),
      onCloseRequested: () => this.log.push('close requested'),
    };
  }

  private subscribe(event: string, handler: (payload: unknown) => void) {
    return this.later(() => {
      this.log.push(`subscribed ${event}`);
      this.handlers.set(event, handler);
      return () => {
        this.log.push(`unsubscribed ${event}`);
        this.handlers.delete(event);
      };
    });
  }

  private later<T>(complete: () => T): Promise<T> {
    return new Promise((resolve) => this.pending.push(() => resolve(complete())));
  }

  /** Completes every request made so far, in the order they were made. */
  async settle() {
    while (this.pending.length) {
      for (const complete of this.pending.splice(0)) complete();
      await new Promise((r) => setTimeout(r, 0));
    }
  }

  emit(event: string, payload: unknown) {
    this.handlers.get(event)?.(payload);
  }
}

let host: Host;
beforeEach(() => {
  host = new Host();
});

describe('startNativeBridge', () => {
  it('subscribes, opens the command-line files and only then reports ready', async () => {
    startNativeBridge(host.env());
    await host.settle();
    expect(host.log).toEqual([
      'subscribed file-drop',
      'subscribed open-file-from-instance',
      'call get_cli_files',
      'subscribed close-requested',
      'open /d/a.md',
      'open /d/b.md',
      'call frontend_ready',
    ]);
  });

  it('hands over every dropped path, whatever its type, and asks on a close request', async () => {
    startNativeBridge(host.env());
    await host.settle();
    host.log = [];
    host.emit('file-drop', { paths: ['/d/x.png', '/d/folder', '/d/x.png'] });
    host.emit('file-drop', {});
    host.emit('close-requested', null);
    expect(host.log).toEqual(['open /d/x.png', 'open /d/folder', 'open /d/x.png', 'close requested']);
  });

  it('removed before anything completed: cancels late subscriptions, ignores the answer, never ready', async () => {
    const remove = startNativeBridge(host.env());
    remove();
    await host.settle();
    expect(host.log).not.toContain('call frontend_ready');
    expect(host.log.filter((l) => l.startsWith('open'))).toEqual([]);
    expect(host.handlers.size).toBe(0);
  });

  it('removed after start: every stored subscription is cancelled', async () => {
    const remove = startNativeBridge(host.env());
    await host.settle();
    remove();
    expect(host.handlers.size).toBe(0);
  });

  it('outside the desktop program asks the host nothing', async () => {
    startNativeBridge(host.env(false));
    await host.settle();
    expect(host.log).toEqual([]);
  });

  it('opens the documents handed to the page in order, without asking for the command line', async () => {
    host.startup = [
      { path: '/d/a.md', content: '# A' },
      { path: '/d/big.md' },
      { path: '/d/c.md', content: '' },
    ];
    startNativeBridge(host.env());
    // Nothing opens within the start itself: a restored draft, reopened right after, comes first.
    expect(host.log).toEqual([]);
    await host.settle();
    expect(host.log).toEqual([
      'subscribed file-drop',
      'subscribed open-file-from-instance',
      'subscribed close-requested',
      'forget startup documents',
      'open /d/a.md with # A',
      'open /d/big.md',
      'open /d/c.md with ',
      'call frontend_ready',
    ]);
  });

  it('removed before the handed documents open: opens none and leaves them for the next start', async () => {
    host.startup = [{ path: '/d/a.md', content: '# A' }];
    startNativeBridge(host.env())();
    await host.settle();
    expect(host.log.filter((l) => l.startsWith('open') || l.startsWith('forget'))).toEqual([]);
    // The page's next start (React's second mount under StrictMode) opens them once.
    startNativeBridge(host.env());
    await host.settle();
    expect(host.log.filter((l) => l.startsWith('open'))).toEqual(['open /d/a.md with # A']);
  });

  it('ignores a command-line answer that is not a list', async () => {
    host.cliFiles = 'oops';
    startNativeBridge(host.env());
    await host.settle();
    expect(host.log.filter((l) => l.startsWith('open'))).toEqual([]);
    expect(host.log).toContain('call frontend_ready');
  });
});

describe('pathsOfHandOver', () => {
  it.each([
    ['/d/a.md', ['/d/a.md']],
    ['', ['']],
    [
      ['/d/a.md', '', null, false, 0, '/d/b.md'],
      ['/d/a.md', '/d/b.md'],
    ],
    [{ path: '/d/a.md' }, []],
    [null, []],
  ])('%j -> %j', (payload, expected) => {
    expect(pathsOfHandOver(payload)).toEqual(expected);
  });
});
