// Documents in and out of the real program: opening from the command line, a second launch and a
// drop, saving back to the same file, and closing with the unsaved-changes question.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, appTest, makeHome, runProgram, waitFor } from './app.mjs';
import {
  closeQuestion,
  documents,
  documentsFolder,
  fileDialog,
  isRunning,
  readText,
  removeDocumentsFolders,
  requestClose,
} from './pages/files.mjs';

after(removeDocumentsFolders);

// Eight bytes of a PNG header: not UTF-8, so the page reads it with replacement characters.
const PNG_BYTES = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

test(
  'a document named on the command line opens, and Ctrl+S writes back to that same file',
  appTest(
    () => {
      const docs = documentsFolder({ 'plan.md': '# Plan\nfirst line' });
      return { docs, args: [docs['plan.md']] };
    },
    async (app, t, { docs }) => {
      const page = documents(app);
      await page.waitForDocument('plan.md', '# Plan\nfirst line');
      await page.typeAtEnd('\nadded');
      await page.pressSave();
      await page.waitForToast('文件已保存');
      assert.equal(readText(docs['plan.md']), '# Plan\nfirst line\nadded');
      // The header keeps the base name, and nothing was written beside the program.
      assert.equal(await page.fileName(), 'plan.md');
    },
  ),
);

test(
  'a second launch hands its document to the first window',
  appTest(
    () => {
      const docs = documentsFolder({ 'a.md': 'first', 'b.md': 'second document' });
      const home = makeHome();
      return { docs, home, args: [docs['a.md']] };
    },
    async (app, t, { docs, home }) => {
      const page = documents(app);
      await page.waitForDocument('a.md', 'first');
      const second = await runProgram(home, [docs['b.md']]);
      assert.equal(second.code, 0);
      await page.waitForDocument('b.md', 'second document');
    },
  ),
);

test(
  'files dropped on the window open; a file that is not text saves only through the dialog',
  appTest(
    () => {
      const docs = documentsFolder({
        'start.md': 'start',
        'dropped.md': 'dropped text',
        'image.png': PNG_BYTES,
      });
      return { docs, args: [docs['start.md']] };
    },
    async (app, t, { docs }) => {
      const page = documents(app);
      // The command-line document is asked for after the drop subscription: once it shows, drops arrive.
      await page.waitForDocument('start.md', 'start');
      await page.dropPaths([docs['dropped.md']]);
      await page.waitForDocument('dropped.md', 'dropped text');

      await page.dropPaths([docs['image.png']]);
      await waitFor(async () => (await page.fileName()) === 'image.png', 'the image to open as text');
      assert.match(await page.text(), /\uFFFD/);
      await page.pressSave();
      await fileDialog.cancel('保存');
      await fileDialog.waitGone('保存');
      assert.deepEqual(readFileSync(docs['image.png']), PNG_BYTES);

      const copy = join(docs.dir, 'image-as-text.md');
      await page.pressSave();
      await fileDialog.answer('保存', copy);
      await page.waitForToast('文件已保存');
      assert.equal(readText(copy), '\uFFFDPNG\r\n\x1a\n');
      assert.deepEqual(readFileSync(docs['image.png']), PNG_BYTES);
    },
  ),
);

// The page answers close requests once it has reported ready, which it does before the
// command-line document is read; so the tests below wait for such a document first.

test('closing with an unsaved tab asks: "取消" keeps the window, "不保存" closes it', async (t) => {
  const docs = documentsFolder({ 'note.md': 'note' });
  const app = await App.launch({ args: [docs['note.md']] });
  try {
    const page = documents(app);
    const question = closeQuestion(app);
    await page.waitForDocument('note.md', 'note');
    await page.typeAtEnd(' unsaved words');
    await requestClose(app);
    await waitFor(() => question.shown(), 'the unsaved-changes question');
    assert.equal(await question.text(), '有 1 个文件尚未保存，确定要关闭吗？');
    await question.cancel();
    await waitFor(async () => !(await question.shown()), 'the question to go');
    assert.equal(await isRunning(app), true);

    // The host keeps asking after a cancel.
    await requestClose(app);
    await waitFor(() => question.shown(), 'the question again');
    await question.discard();
    await waitFor(async () => !(await isRunning(app)), 'the window to close');
    assert.equal(readText(docs['note.md']), 'note');
  } catch (e) {
    if (await isRunning(app)) await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit().catch(() => undefined);
  }
});

test('closing with nothing unsaved closes at once', async () => {
  const docs = documentsFolder({ 'note.md': 'note' });
  const app = await App.launch({ args: [docs['note.md']] });
  try {
    await documents(app).waitForDocument('note.md', 'note');
    await requestClose(app);
    await waitFor(async () => !(await isRunning(app)), 'the window to close');
  } finally {
    await app.quit().catch(() => undefined);
  }
});
