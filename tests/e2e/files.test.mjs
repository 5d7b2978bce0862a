// Documents in and out of the real program: opening from the command line, a second launch and a
// drop, saving back to the same file, and closing with the unsaved-changes question.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, lstatSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { App, appTest, makeHome, runProgram, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';
import {
  closeQuestion,
  diskChangedQuestion,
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
  'typing goes to the editor at start and after a document opens',
  appTest(
    () => {
      const docs = documentsFolder({ 'b.md': 'second document' });
      return { docs, home: makeHome() };
    },
    async (app, t, { docs, home }) => {
      const page = documents(app);
      const keys = editor(app);
      await keys.waitUntilShown();
      // Keys pressed without a click reach whatever holds the focus.
      await keys.press('a');
      await waitFor(async () => (await page.text()) === 'a', 'the first key to reach the editor');
      await runProgram(home, [docs['b.md']]);
      await page.waitForDocument('b.md', 'second document');
      await keys.press('b');
      await waitFor(
        async () => (await page.text()).includes('b') && (await page.text()) !== 'second document',
        'the key to reach the opened document',
      );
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
      await page.waitForToast('「image.png」不是 UTF-8 编码，保存时将另存为新文件');
      await page.pressSave();
      await fileDialog.cancel('保存');
      await fileDialog.waitGone('保存');
      assert.deepEqual(readFileSync(docs['image.png']), PNG_BYTES);

      // The dialog starts in the file's own folder: a bare name lands beside it.
      const copy = join(docs.dir, 'image-as-text.md');
      await page.pressSave();
      await fileDialog.answer('保存', 'image-as-text.md');
      await page.waitForToast('文件已保存');
      assert.equal(readText(copy), '\uFFFDPNG\r\n\x1a\n');
      assert.deepEqual(readFileSync(docs['image.png']), PNG_BYTES);
      // The tab and the header name the new file by its base name; the tooltip keeps the path.
      assert.equal(await page.fileName(), 'image-as-text.md');
      const tab = await app.script(
        'const label = [...document.querySelectorAll(\'[data-testid="tab-label"]\')].at(-1); return [label.textContent, label.title];',
      );
      assert.deepEqual(tab, ['image-as-text.md', copy]);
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

test(
  'Backspace joining a line into the image line above keeps the picture; the saved bytes show it',
  appTest(
    () => {
      const picture = `![photo](data:image/png;base64,${'iVBORw0KGgo'.repeat(20000)})`;
      const docs = documentsFolder({ 'trip.md': `# Trip\n\nday one\n\n${picture}\n\nthe lake at dawn\n` });
      return { docs, picture, args: [docs['trip.md']] };
    },
    async (app, t, { docs, picture }) => {
      const page = documents(app);
      const area = editor(app);
      const above = '# Trip\n\nday one\n\n[图片: photo]\n';
      await page.waitForDocument('trip.md', `${above}\nthe lake at dawn\n`);
      // The caret at the start of the empty line after the image line, then Backspace.
      await area.setCaret(above.length);
      await area.press(Key.BACK_SPACE);
      await waitFor(
        async () => (await area.value()) === `${above}the lake at dawn\n`,
        'the empty line to be joined into the image line',
      );
      // Now join "the lake at dawn" into the image line itself, from the start of its line.
      await area.setCaret(above.length);
      await area.press(Key.BACK_SPACE);
      await waitFor(
        async () => (await area.value()) === '# Trip\n\nday one\n\n[图片: photo]the lake at dawn\n',
        'the text line to be joined into the image line',
      );
      await page.pressSave();
      await page.waitForToast('文件已保存');
      assert.equal(readText(docs['trip.md']), `# Trip\n\nday one\n\n${picture}the lake at dawn\n`);
    },
  ),
);

// Each answer to the question a save asks when another program changed the file meanwhile.
for (const answer of ['overwrite', 'saveAs', 'cancel']) {
  test(
    `saving over a file changed on disk asks first; answered "${answer}"`,
    appTest(
      () => {
        const docs = documentsFolder({ 'log.md': 'first line' });
        return { docs, args: [docs['log.md']] };
      },
      async (app, t, { docs }) => {
        const page = documents(app);
        const question = diskChangedQuestion(app);
        await page.waitForDocument('log.md', 'first line');
        writeFileSync(docs['log.md'], 'first line\nadded by another program');
        await page.typeAtEnd('\nmine');
        await page.pressSave();
        await waitFor(() => question.shown(), 'the question about the changed file');
        assert.match(await question.text(), /log\.md/);
        const copy = join(docs.dir, 'log-copy.md');
        if (answer === 'overwrite') {
          await question.overwrite();
          await page.waitForToast('文件已保存');
          assert.equal(readText(docs['log.md']), 'first line\nmine');
        } else if (answer === 'saveAs') {
          await question.saveAs();
          // The dialog starts at the file itself: a bare name lands in its folder.
          await fileDialog.answer('保存', 'log-copy.md');
          await page.waitForToast('文件已保存');
          assert.equal(readText(copy), 'first line\nmine');
          assert.equal(readText(docs['log.md']), 'first line\nadded by another program');
        } else {
          await question.cancel();
          await waitFor(async () => !(await question.shown()), 'the question to go');
          assert.equal(readText(docs['log.md']), 'first line\nadded by another program');
          assert.equal(existsSync(copy), false);
          // With the dialog gone, typing goes to the editor again.
          await editor(app).press('!');
          await waitFor(
            async () => (await page.text()) === 'first line\nmine!',
            'the key to reach the editor',
          );
        }
        assert.equal(await question.shown(), false);
      },
    ),
  );
}

// A file replaced by a link is no longer the file that was opened: writing through the link would
// put the note wherever it points, even create its target.
for (const link of ['dangling', 'to another file']) {
  test(
    `saving a note whose file was replaced by a link ${link} asks first and writes nothing`,
    appTest(
      () => {
        const docs = documentsFolder({ 'a.md': 'note', 'other.md': 'note' });
        return { docs, args: [docs['a.md']] };
      },
      async (app, t, { docs }) => {
        const page = documents(app);
        const question = diskChangedQuestion(app);
        await page.waitForDocument('a.md', 'note');
        const target = link === 'dangling' ? join(docs.dir, 'nowhere.md') : docs['other.md'];
        rmSync(docs['a.md']);
        symlinkSync(target, docs['a.md']);
        await page.typeAtEnd(' typed');
        await page.pressSave();
        await waitFor(() => question.shown(), 'the question about the changed file');
        await question.cancel();
        await waitFor(async () => !(await question.shown()), 'the question to go');
        assert.equal(lstatSync(docs['a.md']).isSymbolicLink(), true);
        if (link === 'dangling') assert.equal(existsSync(target), false);
        else assert.equal(readText(target), 'note');
      },
    ),
  );
}

test(
  'old Mac line ends show on their line in the text area and the layers, and keep their bytes on save',
  appTest(
    () => {
      const original = 'title\rsecond part\nnext line\r\nlast';
      const docs = documentsFolder({ 'old.md': original });
      return { docs, original, args: [docs['old.md']] };
    },
    async (app, t, { docs, original }) => {
      const page = documents(app);
      await page.waitForDocument('old.md', 'title\u240dsecond part\nnext line\nlast');
      assert.deepEqual(await editor(app).gutterNumbers(), ['1', '2', '3']);
      await page.typeAtEnd('!');
      await page.pressSave();
      await page.waitForToast('文件已保存');
      assert.equal(readText(docs['old.md']), `${original}!`);
    },
  ),
);
