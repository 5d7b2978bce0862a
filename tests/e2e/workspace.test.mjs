import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { App, appTest, makeHome } from './app.mjs';
import { workspace } from './pages/workspace.mjs';

/** Launches the program on `home`, runs `body` and ends the session, keeping the home for the next start. */
async function session(home, name, body) {
  const app = await App.launch({ home });
  try {
    await body(app, workspace(app));
  } catch (e) {
    await app.saveEvidence(name);
    throw e;
  } finally {
    await app.quit({ keepHome: true });
  }
}

test('preferences survive a restart of the program', async (t) => {
  const home = makeHome();
  t.after(() => rmSync(home.root, { recursive: true, force: true }));
  let dragged;

  await session(home, `${t.name} (first start)`, async (app, ws) => {
    await ws.waitUntilShown();
    assert.equal(await ws.stored('quillmere-editor-width'), null);
    await ws.dragSplitTo(30);
    dragged = Number(await ws.stored('quillmere-editor-width'));
    assert.ok(dragged >= 25 && dragged <= 35, `stored split ${dragged}`);
    await ws.store('quillmere-app-theme', 'dark');
    await ws.store('quillmere-versions-1700000000000', '[]');
  });

  await session(home, `${t.name} (second start)`, async (app, ws) => {
    await ws.waitUntilShown();
    assert.equal(await ws.background(), 'rgb(17, 24, 39)');
    assert.ok(
      Math.abs((await ws.editorShare()) - Math.floor(dragged)) < 0.5,
      'split read back as a whole percent',
    );
    const toolbar = JSON.parse(await ws.stored('quillmere-toolbar-config'));
    assert.equal(Object.keys(toolbar).length, 30);
    assert.equal(await ws.stored('quillmere-versions-1700000000000'), null);
  });
});

test(
  'typing, undo and redo act on the active tab',
  appTest({}, async (app) => {
    const ws = workspace(app);
    await ws.waitUntilShown();
    await ws.type('ab');
    await app.waitFor(async () => (await ws.text()) === 'ab', 'the typed text');
    await ws.undo();
    await app.waitFor(async () => (await ws.text()) === 'a', 'one step undone');
    await ws.undo();
    await ws.undo();
    await app.waitFor(async () => (await ws.text()) === '', 'back at the first text');
    await ws.redo();
    await ws.redo();
    await app.waitFor(async () => (await ws.text()) === 'ab', 'both steps redone');
  }),
);
