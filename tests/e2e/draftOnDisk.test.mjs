// The autosave draft on disk: "已自动保存" only for a draft that reached the disk, the last such
// draft back after a crash, and the draft written when the program is ended by a signal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, makeHome, waitFor } from './app.mjs';
import { documents } from './pages/files.mjs';
import { programPid, safety } from './pages/safety.mjs';

const AUTOSAVE_STATUS = '已自动保存';

/** Notes in the page whether the autosave status has shown since the call. */
const watchStatus = (app) =>
  app.script(
    `window.__statusShown = false;
     const seen = () => document.body.textContent.includes(arguments[0]);
     new MutationObserver(() => { if (seen()) window.__statusShown = true; })
       .observe(document.body, { childList: true, subtree: true, characterData: true });`,
    AUTOSAVE_STATUS,
  );
const statusShown = (app) => app.script('return window.__statusShown === true;');
const statusShowing = (app) =>
  app.script('return document.body.textContent.includes(arguments[0]);', AUTOSAVE_STATUS);

async function killHard(app) {
  process.kill(programPid(app.home), 'SIGKILL');
  await waitFor(() => app.programEnded(), 'the killed program to be gone');
  await app.driver.quit().catch(() => undefined);
}

/** Mounts a 1 MiB tmpfs as the program's data folder; null where mounting is not allowed. */
function smallDataFolder(home) {
  const folder = join(home.XDG_CONFIG_HOME, 'Quillmere');
  mkdirSync(folder, { recursive: true });
  const mounted = spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', folder]);
  if (mounted.status !== 0) return null;
  return {
    folder,
    fill: () => {
      // Writes until the folder is full; the write that no longer fits is refused with ENOSPC.
      const filler = join(folder, 'filler');
      spawnSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k'], { stdio: 'ignore' });
      return filler;
    },
    unmount: () => spawnSync('umount', ['-l', folder]),
  };
}

test('an autosave the full disk refused shows no status, and the last draft on disk comes back', async (t) => {
  const home = makeHome();
  const data = smallDataFolder(home);
  if (!data) {
    t.skip('mounting a small tmpfs is not allowed here');
    return;
  }
  try {
    const first = await App.launch({ home });
    try {
      const page = documents(first);
      await watchStatus(first);
      await page.typeAtEnd('on disk');
      await waitFor(() => existsSync(join(data.folder, 'autosave-draft.json')), 'the draft file', {
        timeout: 20000,
      });
      await waitFor(() => statusShown(first), 'the autosave status', { timeout: 5000 });

      const filler = data.fill();
      await waitFor(async () => !(await statusShowing(first)), 'the status to go');
      await watchStatus(first);
      await page.typeAtEnd(' lost with the full disk');
      await waitFor(
        () => first.log().some((line) => line.startsWith('autosave draft not written: ')),
        'the refused autosave',
        { timeout: 20000 },
      );
      assert.equal(await statusShown(first), false);
      assert.equal((await safety(first).draft()).content, 'on disk');
      await killHard(first);
      rmSync(filler);
    } catch (e) {
      await first.saveEvidence(t.name);
      await first.driver.quit().catch(() => undefined);
      throw e;
    }

    const again = await App.launch({ home });
    try {
      const page = documents(again);
      await page.waitForDocument('草稿-未命名.md', 'on disk');
    } catch (e) {
      await again.saveEvidence(t.name);
      throw e;
    } finally {
      await again.quit({ keepHome: true });
    }
  } finally {
    data.unmount();
    rmSync(home.root, { recursive: true, force: true });
  }
});

for (const signal of ['SIGTERM', 'SIGHUP', 'SIGINT']) {
  test(`${signal} writes the draft of what was typed since the last autosave, then ends the program`, async (t) => {
    const home = makeHome();
    const first = await App.launch({ home });
    const typed = `typed before ${signal}`;
    try {
      const page = documents(first);
      await page.waitForDocument('未命名.md', '');
      await page.typeAtEnd(typed);
      await waitFor(async () => (await page.text()) === typed, 'the typed line');
      // Well before the autosave's ten seconds.
      assert.equal(await safety(first).draft(), null);
      process.kill(programPid(home), signal);
      await waitFor(() => first.programEnded(), 'the program to end', { timeout: 5000 });
      await first.driver.quit().catch(() => undefined);
      assert.ok(
        first.log().some((line) => line === 'exit: autosave draft written'),
        first.log().join('\n'),
      );
    } catch (e) {
      await first.saveEvidence(t.name);
      await first.driver.quit().catch(() => undefined);
      throw e;
    }

    const again = await App.launch({ home });
    try {
      await documents(again).waitForDocument('草稿-未命名.md', typed);
    } catch (e) {
      await again.saveEvidence(t.name);
      throw e;
    } finally {
      await again.quit();
    }
  });
}
