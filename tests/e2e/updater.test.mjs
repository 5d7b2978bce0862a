// The update from end to end in the real program: a release server on 127.0.0.1 under a test
// certificate authority, a release signed with minisign at test time, the About dialog's update
// box, the download with its progress, the unsaved-changes question and the installer (a script
// that records its arguments) started as the program ends. Then the restart of a program whose
// file was replaced while it ran.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  renameSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { machine, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { App, appTest, makeHome, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { closeQuestion } from './pages/files.mjs';
import { updateBox } from './pages/updater.mjs';
import { startUpdateServer } from '../support/update_server.mjs';
import { makeSigningKey, makeTestCertificates, signFile } from '../support/test_keys.mjs';

const binary = process.env.QUILLMERE_BINARY;

// Only a test build lets a run point the program at another release server.
function builtForTests() {
  try {
    const cache = readFileSync(join(dirname(binary), 'CMakeCache.txt'), 'utf8');
    return /^QUILLMERE_UPDATER_TEST_OVERRIDES:BOOL=ON$/m.test(cache);
  } catch {
    return false;
  }
}
const NOT_A_TEST_BUILD = builtForTests()
  ? false
  : 'the program was built without -DQUILLMERE_UPDATER_TEST_OVERRIDES=ON';

const arch = () => ({ arm64: 'aarch64', amd64: 'x86_64' })[machine()] ?? machine();

/** A release 1.0.8 whose installer records its arguments into `record`. */
async function releaseServer(t) {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-release-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const certificates = makeTestCertificates(dir);
  const key = makeSigningKey(dir, 'release');
  const record = join(dir, 'installer-arguments.txt');
  // Padded so the download arrives in several pieces the box can show.
  const padding = `# ${'.'.repeat(1000)}\n`.repeat(200);
  writeFileSync(
    join(dir, 'installer.sh'),
    `#!/bin/sh\nprintf '%s\\n' "$@" > '${record}.tmp' && mv '${record}.tmp' '${record}'\n${padding}`,
  );
  const signature = signFile(key, join(dir, 'installer.sh'));
  const { server, port } = await startUpdateServer({
    cert: certificates.cert,
    key: certificates.key,
    root: dir,
  });
  t.after(() => server.close());
  const url = (path) => `https://127.0.0.1:${port}${path}`;
  writeFileSync(
    join(dir, 'latest.json'),
    JSON.stringify({
      version: '1.0.8',
      notes: '启动更快\n修复保存',
      pub_date: '2026-12-01T08:30:00Z',
      platforms: { [`linux-${arch()}`]: { url: url('/slow/installer.sh?pieces=10'), signature } },
    }),
  );
  return {
    record,
    env: {
      QUILLMERE_TEST_UPDATE_ENDPOINT: url('/files/latest.json'),
      QUILLMERE_TEST_UPDATER_PUBKEY: key.publicBase64,
      QUILLMERE_TEST_CA_FILE: certificates.ca,
      // A proxy named by the environment must not take the loopback requests elsewhere.
      no_proxy: '127.0.0.1',
    },
  };
}

test(
  'the About dialog downloads the update, asks about unsaved work, then starts the installer',
  { skip: NOT_A_TEST_BUILD },
  async (t) => {
    const release = await releaseServer(t);
    await appTest({ env: release.env }, async (app) => {
      const box = updateBox(app);
      await editor(app).waitUntilShown();
      await editor(app).type('未保存的笔记');

      // The silent check a few seconds after start announces the release.
      await waitFor(
        async () => (await box.toast()) === '发现新版本 v1.0.8，可在「关于」中更新',
        'the silent check',
        {
          timeout: 20000,
        },
      );
      await box.openAbout();
      assert.equal(await box.status(), '发现新版本 v1.0.8（当前 v1.0.7）');
      assert.equal(await box.notes(), '启动更快\n修复保存');

      await box.install();
      const shown = new Set();
      const question = closeQuestion(app);
      await waitFor(
        async () => {
          if (await question.shown()) return true;
          shown.add(await box.status());
          return false;
        },
        'the download to finish and the unsaved question to be asked',
        { timeout: 20000, interval: 20 },
      );
      const percents = [...shown]
        .map((text) => /^正在下载更新包… (\d+)%（共 (\d+) KB）$/.exec(text))
        .filter(Boolean)
        .map((m) => Number(m[1]));
      assert.ok(
        percents.some((p) => p > 0 && p < 100),
        `progress shown on the way: ${[...shown].join(' | ')}`,
      );
      assert.equal(await question.text(), '有 1 个文件尚未保存，确定要关闭吗？');
      assert.equal(existsSync(release.record), false, 'nothing is started before the answer');

      await question.discard();
      await waitFor(() => existsSync(release.record), 'the installer to run', { timeout: 20000 });
      assert.equal(readFileSync(release.record, 'utf8'), '/P\n/UPDATE\n/R\n/ARGS\n--automation\n');
      await waitFor(() => app.programEnded(), 'the program to end for the installer', { timeout: 10000 });

      const updates = join(app.home.XDG_CACHE_HOME, 'quillmere', 'updates');
      const [folder] = readdirSync(updates);
      assert.match(folder, /^Quillmere-1\.0\.8-updater-.{6}$/);
      assert.deepEqual(readdirSync(join(updates, folder)), ['Quillmere-1.0.8-installer']);
    })(t);
  },
);

// The running process's program file, and whether this launch's HOME is in its environment.
function programPids(home, file) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return (
          readlinkSync(`/proc/${pid}/exe`).startsWith(file) &&
          readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)
        );
      } catch {
        return false;
      }
    })
    .map(Number);
}

test('a restart after the program file was replaced starts the new file from the same path', async () => {
  const home = makeHome();
  const program = join(home.root, 'bin', 'quillmere');
  mkdirSync(dirname(program));
  copyFileSync(binary, program);
  const app = await App.launch({ home, program });
  const [pid] = programPids(home.HOME, program);
  try {
    assert.ok(pid, 'the copy is running');
    // What an installer does: a new file renamed over the old one, which the process still runs.
    copyFileSync(binary, `${program}.new`);
    renameSync(`${program}.new`, program);
    assert.equal(readlinkSync(`/proc/${pid}/exe`), `${program} (deleted)`);

    const starts = () => app.log().filter((line) => line === 'first instance, mutex acquired').length;
    void app.invoke('process:restart').catch(() => undefined);
    await waitFor(() => starts() === 2, 'the restart', { timeout: 20000 });
    assert.equal(readlinkSync(`/proc/${pid}/exe`), program, 'the same process runs the new file');
  } finally {
    if (pid) process.kill(pid, 'SIGTERM');
    await app.quit().catch(() => undefined);
  }
});
