import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { Key } from 'selenium-webdriver';
import { App, appTest, makeHome } from './app.mjs';
import { documents, documentsFolder, readText, removeDocumentsFolders } from './pages/files.mjs';
import { workspace } from './pages/workspace.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;

async function click(app, id) {
  await app.waitFor(() => app.exists(byTestId(id)), id);
  await app.find(byTestId(id)).click();
}

const editorFontSize = (app) =>
  app.script(`return getComputedStyle(document.querySelector('${byTestId('editor-textarea')}')).fontSize;`);

test('the first start shows the welcome over its document, later starts do not', async (t) => {
  const home = makeHome();
  t.after(() => rmSync(home.root, { recursive: true, force: true }));
  const first = await App.launch({ home, firstStart: true });
  try {
    const ws = workspace(first);
    await first.waitFor(() => first.exists(byTestId('welcome')), 'the welcome dialog');
    assert.match(await ws.text(), /^# 欢迎使用 Quillmere\n/);
    assert.ok((await ws.text()).includes('`Hello, ${name}!`'));
    // The help key works above the welcome dialog, and closing the help returns to it.
    await first.driver.actions().sendKeys(Key.F1).perform();
    await first.waitFor(() => first.exists(byTestId('help')), 'the help dialog');
    await first.find(`${byTestId('help')} button[aria-label="关闭"]`).click();
    await first.waitFor(async () => !(await first.exists(byTestId('help'))), 'the help to close');
    assert.ok(await first.exists(byTestId('welcome')));
    await click(first, 'welcome-start');
    await first.waitFor(async () => (await ws.stored('quillmere-welcomed')) === 'true', 'the flag');
  } catch (e) {
    await first.saveEvidence(t.name);
    throw e;
  } finally {
    await first.quit({ keepHome: true });
  }
  const second = await App.launch({ home });
  try {
    await workspace(second).waitUntilShown();
    assert.equal(await second.exists(byTestId('welcome')), false);
    assert.equal(await workspace(second).text(), '');
  } finally {
    await second.quit({ keepHome: true });
  }
});

// The web view draws its own scroll bars above the whole page; the editor's and the preview's are
// drawn by the page (they take room of their own), so the dialogs cover them. The screenshots are
// for looking at.
test(
  "the dialogs cover the editor's and the preview's scroll bars",
  appTest({ firstStart: true }, async (app) => {
    await app.waitFor(() => app.exists(byTestId('welcome')), 'the welcome dialog');
    // The welcome document is longer than both panes once the preview has drawn it.
    await app.waitFor(
      () =>
        app.script(`return ['editor-scroll', 'preview-scroll'].every((id) => {
          const box = document.querySelector('[data-testid="' + id + '"]');
          return box.scrollHeight > box.clientHeight;
        });`),
      'both panes to overflow',
    );
    const layout = await app.script(`
      const box = (id) => document.querySelector('[data-testid="' + id + '"]');
      const bar = (id) => ({ overflows: box(id).scrollHeight > box(id).clientHeight, room: box(id).offsetWidth - box(id).clientWidth });
      return {
        editor: bar('editor-scroll'),
        preview: bar('preview-scroll'),
        areaRight: box('editor-textarea').getBoundingClientRect().right,
        highlightRight: box('editor-highlight').getBoundingClientRect().right,
      };`);
    for (const pane of ['editor', 'preview']) {
      assert.deepEqual(
        { pane, ...layout[pane], room: layout[pane].room > 0 },
        { pane, overflows: true, room: true },
      );
    }
    assert.equal(
      layout.areaRight,
      layout.highlightRight,
      'the text area and its highlight layer end together',
    );
    await app.screenshot('dialogs-welcome-over-scroll-bars');
    await app.driver.actions().sendKeys(Key.F1).perform();
    await app.waitFor(() => app.exists(byTestId('help')), 'the help dialog');
    await app.screenshot('dialogs-help-over-scroll-bars');
  }),
);

test('a font size saved in the settings applies at once and survives a restart', async (t) => {
  const home = makeHome();
  t.after(() => rmSync(home.root, { recursive: true, force: true }));
  const app = await App.launch({ home });
  try {
    await workspace(app).waitUntilShown();
    await click(app, 'toolbar-fontSettings');
    await app.waitFor(() => app.exists(byTestId('settings')), 'the settings dialog');
    await app.script(
      `const slider = document.querySelector('${byTestId('settings-font-size')}');
       const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
       set.call(slider, '22');
       slider.dispatchEvent(new Event('input', { bubbles: true }));`,
    );
    await app.waitFor(async () => (await editorFontSize(app)) === '22px', 'the editor at 22 px');
    await click(app, 'settings-save');
  } catch (e) {
    await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit({ keepHome: true });
  }
  const again = await App.launch({ home });
  try {
    await workspace(again).waitUntilShown();
    await again.waitFor(async () => (await editorFontSize(again)) === '22px', 'the stored size');
  } finally {
    await again.quit({ keepHome: true });
  }
});

test(
  'a bare letter typed into a shortcut field never becomes a shortcut',
  appTest({}, async (app) => {
    const ws = workspace(app);
    await ws.waitUntilShown();
    await click(app, 'toolbar-fontSettings');
    const field = app.find(byTestId('shortcut-find'));
    // A bare letter in place of the combination.
    await app.script(`document.querySelector('${byTestId('shortcut-find')}').select();`);
    await field.sendKeys('f');
    await app.waitFor(
      async () => (await field.getAttribute('aria-invalid')) === 'true',
      'the field marked invalid',
    );
    await app.find('.settings-modal button[aria-label="关闭"]').click();
    await ws.type('foo');
    await app.waitFor(async () => (await ws.text()) === 'foo', 'the letters typed');
    const stored = await ws.stored('quillmere-shortcuts');
    assert.ok(stored === null || JSON.parse(stored).find !== 'f', `stored ${stored}`);
  }),
);

test('a shortcut field refuses a combination another action has, and that key keeps doing only its own', async (t) => {
  const docs = documentsFolder({ 'note.md': 'word' });
  t.after(removeDocumentsFolders);
  await appTest({ args: [docs['note.md']] }, async (app) => {
    const ws = workspace(app);
    const page = documents(app);
    await page.waitForDocument('note.md', 'word');
    await click(app, 'toolbar-fontSettings');
    const field = app.find(byTestId('shortcut-bold'));
    await app.script(`document.querySelector('${byTestId('shortcut-bold')}').select();`);
    await field.sendKeys('ctrl+s');
    await app.waitFor(
      () =>
        app.script(
          'return document.querySelector(".settings-modal").textContent.includes(arguments[0])',
          '已被「保存」使用，未生效',
        ),
      'the field to name the action that has the key',
    );
    assert.equal(await field.getAttribute('aria-invalid'), 'true');
    await app.find('.settings-modal button[aria-label="关闭"]').click();

    // Ctrl+S over a selection saves it and bolds nothing.
    await page.typeAtEnd(' more');
    await app.driver
      .actions({ async: true })
      .keyDown(Key.CONTROL)
      .sendKeys('a', 's')
      .keyUp(Key.CONTROL)
      .perform();
    await page.waitForToast('文件已保存');
    assert.equal(readText(docs['note.md']), 'word more');
    assert.equal(await page.text(), 'word more');
    const stored = await ws.stored('quillmere-shortcuts');
    assert.ok(stored === null || JSON.parse(stored).bold !== 'ctrl+s', `stored ${stored}`);
  })(t);
});

for (const [label, env, dark] of [
  ['a light system', {}, false],
  ['a dark GTK theme', { GTK_THEME: 'Adwaita:dark' }, true],
]) {
  test(
    `the theme popover switches light, dark and system, and system follows ${label}`,
    appTest({ env }, async (app) => {
      const ws = workspace(app);
      await ws.waitUntilShown();
      const choose = async (theme) => {
        await click(app, 'toolbar-theme');
        await click(app, `theme-${theme}`);
        await app.waitFor(async () => (await ws.stored('quillmere-app-theme')) === theme, `${theme} stored`);
      };
      // The bands inside the column follow the theme as well as the column itself.
      const toolbar = () =>
        app.script(
          `return getComputedStyle(document.querySelector('[data-testid="toolbar"]')).backgroundColor;`,
        );
      await choose('dark');
      await app.waitFor(async () => (await ws.background()) === 'rgb(17, 24, 39)', 'a dark page');
      assert.equal(await toolbar(), 'rgb(31, 41, 55)');
      await choose('light');
      await app.waitFor(async () => (await ws.background()) === 'rgb(255, 255, 255)', 'a light page');
      assert.equal(await toolbar(), 'rgb(249, 250, 251)');
      await choose('system');
      const expected = dark ? 'rgb(17, 24, 39)' : 'rgb(255, 255, 255)';
      await app.waitFor(async () => (await ws.background()) === expected, 'the system scheme');
    }),
  );
}

test(
  'keys typed while a dialog is open stay out of the document; on close they reach the caret again',
  appTest({}, async (app) => {
    const ws = workspace(app);
    await ws.waitUntilShown();
    await ws.type('abc');
    const keys = (...k) =>
      app.driver
        .actions()
        .sendKeys(...k)
        .perform();
    await keys(Key.ARROW_LEFT);
    await keys(Key.F1);
    await app.waitFor(() => app.exists(byTestId('help')), 'the help dialog');
    const focusInHelp = () =>
      app.script(`return document.querySelector('${byTestId('help')}').contains(document.activeElement);`);
    assert.equal(await focusInHelp(), true);
    // Tab past the dialog's controls, then letters and Backspace: none reaches the text.
    await keys(Key.TAB, Key.TAB, Key.TAB, Key.chord(Key.SHIFT, Key.TAB), 'xyz', Key.BACK_SPACE);
    assert.equal(await focusInHelp(), true);
    assert.equal(await ws.text(), 'abc');
    await app.find(`${byTestId('help')} button[aria-label="关闭"]`).click();
    await app.waitFor(async () => !(await app.exists(byTestId('help'))), 'the help to close');
    await keys('!');
    await app.waitFor(async () => (await ws.text()) === 'ab!c', 'the key at the caret');
  }),
);
