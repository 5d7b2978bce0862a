// The safety nets in the real program: drafts that survive a killed program and another tab's
// save, and favourites that reopen the file as it is now.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { App, appTest, makeHome, waitFor } from './app.mjs';
import {
  closeQuestion,
  documents,
  documentsFolder,
  removeDocumentsFolders,
  requestClose,
} from './pages/files.mjs';
import { programPid, safety } from './pages/safety.mjs';

after(removeDocumentsFolders);

test('a draft typed before the program is killed comes back, unsaved, at the next start', async () => {
  const home = makeHome();
  const first = await App.launch({ home });
  try {
    await documents(first).typeAtEnd('救命的草稿');
    // Waits past the autosave interval for the draft itself, not for a span of time.
    await safety(first).waitForDraft('救命的草稿');
    process.kill(programPid(home), 'SIGKILL');
    await waitFor(() => first.programEnded(), 'the killed program to be gone');
  } finally {
    await first.driver.quit().catch(() => undefined);
  }

  const again = await App.launch({ home });
  try {
    const page = documents(again);
    await page.waitForDocument('草稿-未命名.md', '救命的草稿');
    await page.waitForToast('已恢复未保存的草稿（原：未命名.md），保存前请先另存为新文件');
    // Unsaved: the window's close asks first.
    await requestClose(again);
    await waitFor(() => closeQuestion(again).shown(), 'the unsaved-changes question');
    await closeQuestion(again).cancel();
  } finally {
    await again.quit();
  }
});

test('a restored draft opens before the documents named on the command line, which keep their order', async () => {
  const home = makeHome();
  const first = await App.launch({ home });
  try {
    await documents(first).typeAtEnd('先于命令行');
    await safety(first).waitForDraft('先于命令行');
    process.kill(programPid(home), 'SIGKILL');
    await waitFor(() => first.programEnded(), 'the killed program to be gone');
  } finally {
    await first.driver.quit().catch(() => undefined);
  }

  const docs = documentsFolder({ 'a.md': '# A', 'b.md': '# B' });
  const missing = `${docs.dir}/missing.md`;
  const again = await App.launch({ home, args: [docs['a.md'], missing, docs['b.md']] });
  try {
    const page = documents(again);
    await page.waitForDocument('b.md', '# B');
    await page.waitForToast(`打开文件失败: ${missing}`);
    const labels = await safety(again).tabLabels();
    assert.deepEqual(labels.slice(-3), ['草稿-未命名.md', 'a.md', 'b.md']);
    await safety(again).clickTab(labels.length - 2);
    await page.waitForDocument('a.md', '# A');
  } finally {
    await again.quit();
  }
});

test(
  "saving one tab leaves another tab's draft in place",
  appTest(
    () => {
      const docs = documentsFolder({ 'kept.md': 'kept\n' });
      return { args: [docs['kept.md']], docs };
    },
    async (app) => {
      const page = documents(app);
      const tabs = safety(app);
      await page.waitForDocument('kept.md', 'kept\n');
      await tabs.newTab();
      await page.typeAtEnd('只在草稿里');
      await tabs.waitForDraft('只在草稿里');

      await tabs.clickTab(1);
      await page.waitForDocument('kept.md', 'kept\n');
      await page.typeAtEnd('more');
      await page.pressSave();
      await page.waitForToast('文件已保存');
      assert.equal((await tabs.draft())?.content, '只在草稿里');
      assert.deepEqual(await tabs.unsavedTabs(), ['未命名.md']);
    },
  ),
);

test(
  'a favourite reopens its file as it is on disk now',
  appTest(
    () => {
      const docs = documentsFolder({ 'fav.md': 'first text' });
      return { args: [docs['fav.md']], docs };
    },
    async (app, _t, { docs }) => {
      const page = documents(app);
      const nets = safety(app);
      await page.waitForDocument('fav.md', 'first text');
      await nets.showFavorites();
      await nets.addFavorite();
      await page.waitForToast('已添加到收藏夹');

      writeFileSync(docs['fav.md'], 'changed on disk');
      await nets.openFavorite(0);
      await page.waitForDocument('fav.md', 'changed on disk');
      assert.deepEqual(await nets.tabLabels(), ['未命名.md', 'fav.md', 'fav.md']);
    },
  ),
);
