// The window's chrome in the real program: the toolbar and its customisation, the open menu with
// the system dialog, the tab bar and its menu, the outline jump and the status bar.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { App, appTest, makeHome, waitFor } from './app.mjs';
import { chrome } from './pages/chrome.mjs';
import {
  closeQuestion,
  documents,
  documentsFolder,
  fileDialog,
  removeDocumentsFolders,
} from './pages/files.mjs';
import { workspace } from './pages/workspace.mjs';

after(removeDocumentsFolders);

async function session(home, name, body, args = []) {
  const app = await App.launch({ home, args });
  try {
    await workspace(app).waitUntilShown();
    await body(app, chrome(app));
  } catch (e) {
    await app.saveEvidence(name);
    throw e;
  } finally {
    await app.quit({ keepHome: true });
  }
}

test('a toolbar item hidden through the toolbar menu is still hidden after a restart', async (t) => {
  const home = makeHome();
  t.after(() => rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }));

  await session(home, `${t.name} (first start)`, async (app, ui) => {
    await waitFor(() => ui.toolbarHas('sidebar'), 'the sidebar button');
    await ui.openToolbarMenu();
    assert.equal(await ui.toolbarMenuChecked('sidebar'), true);
    await ui.flipToolbarItem('sidebar');
    await waitFor(async () => !(await ui.toolbarHas('sidebar')), 'the sidebar button to go');
    // The menu stays open while boxes change, and closes on a press elsewhere.
    assert.equal(await ui.toolbarMenuChecked('sidebar'), false);
    await ui.pressOutsideMenus();
    await waitFor(async () => !(await app.exists('[data-testid="toolbar-menu"]')), 'the menu to close');
  });

  await session(home, `${t.name} (second start)`, async (app, ui) => {
    await waitFor(() => app.exists('[data-testid="toolbar-row"]'), 'the toolbar');
    assert.equal(await ui.toolbarHas('sidebar'), false);
    await ui.openToolbarMenu();
    assert.equal(await ui.toolbarMenuChecked('sidebar'), false);
    await ui.flipToolbarItem('sidebar');
    await waitFor(() => ui.toolbarHas('sidebar'), 'the sidebar button to come back');
  });
});

test(
  'a document opens through the toolbar open menu and the system dialog',
  appTest({}, async (app) => {
    const docs = documentsFolder({ 'pick.md': '# Picked\nbody' });
    const ui = chrome(app);
    await workspace(app).waitUntilShown();
    await ui.chooseFromMenu('open', 'openFileDialog');
    await fileDialog.answer('打开', docs['pick.md'], { location: true });
    await documents(app).waitForDocument('pick.md', '# Picked\nbody');
    assert.equal(await ui.activeTabLabel(), 'pick.md');
    assert.equal(await app.exists('[data-testid="open-menu"]'), false);
  }),
);

test('tabs switch and close from the tab bar and its menu; an unsaved tab asks first', async (t) => {
  const docs = documentsFolder({ 'a.md': 'alpha', 'b.md': 'beta' });
  const home = makeHome();
  t.after(() => rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }));
  await session(
    home,
    t.name,
    async (app, ui) => {
      const page = documents(app);
      await waitFor(async () => (await ui.tabLabels()).join() === '未命名.md,a.md,b.md', 'three tabs');
      await ui.clickTab(1);
      await page.waitForDocument('a.md', 'alpha');
      await ui.typeInEditor('!');
      await waitFor(async () => (await ui.unsavedTabs()).join() === 'a.md', 'the unsaved mark on a.md');

      // The menu acts on the active tab.
      await ui.tabMenu('closeTab');
      const question = closeQuestion(app);
      await waitFor(() => question.shown(), 'the unsaved-changes question');
      await question.cancel();
      await waitFor(async () => !(await question.shown()), 'the question to go');
      assert.equal((await ui.tabLabels()).join(), '未命名.md,a.md,b.md');

      await ui.closeTabByButton(2);
      await waitFor(
        async () => (await ui.tabLabels()).join() === '未命名.md,a.md',
        'b.md closed without a question',
      );
      assert.equal(await ui.activeTabLabel(), 'a.md');
      assert.equal(await ui.statusTabs(), '标签页: 2');

      await ui.clickTab(0);
      await waitFor(async () => (await ui.activeTabLabel()) === '未命名.md', 'the first tab active');
    },
    [docs['a.md'], docs['b.md']],
  );
});

test(
  'the outline jump scrolls the editor to the heading and puts the caret there',
  appTest({}, async (app) => {
    const lines = Array.from({ length: 400 }, (_, i) => `line ${i}`);
    lines[300] = '## Far down';
    const docs = documentsFolder({ 'long.md': `# Top\n${lines.join('\n')}` });
    const ui = chrome(app);
    await workspace(app).waitUntilShown();
    await documents(app).dropPaths([docs['long.md']]);
    await waitFor(async () => (await ui.activeTabLabel()) === 'long.md', 'the long document');
    await ui.showOutline();
    await waitFor(async () => (await ui.outline()).join() === '#Top,##Far down', 'the outline');
    await ui.jumpTo(1);
    const state = () =>
      app.script(`
        const area = document.querySelector('[data-testid="editor-textarea"]');
        const scroll = document.querySelector('[data-testid="editor-scroll"]');
        const line = area.value.slice(area.selectionStart).split('\\n')[0];
        return { focused: document.activeElement === area, top: scroll.scrollTop, line, empty: area.selectionStart === area.selectionEnd };`);
    const after = await waitFor(async () => {
      const s = await state();
      return s.line === '## Far down' && s.focused ? s : null;
    }, 'the caret at the heading');
    assert.equal(after.empty, true);
    assert.ok(after.top > 1000, `scrolled to ${after.top}`);
    await ui.jumpTo(0);
    await waitFor(async () => (await state()).top === 0, 'the top');
  }),
);

test(
  'the status bar counts characters and lines after typing',
  appTest({}, async (app) => {
    const ui = chrome(app);
    await workspace(app).waitUntilShown();
    assert.equal(await ui.statusCounts(), '字符数: 0 | 行数: 1');
    assert.equal(await ui.statusSaved(), '已保存');
    await ui.typeInEditor('ab\ncd\n');
    await waitFor(async () => (await ui.statusCounts()) === '字符数: 6 | 行数: 3', 'the counts after typing');
    assert.equal(await ui.statusSaved(), '未保存');
  }),
);

test('the chrome fits an 800 x 600 window in the light and the dark scheme', async (t) => {
  const home = makeHome();
  t.after(() => rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }));
  for (const [scheme, background, next] of [
    ['light', 'rgb(255, 255, 255)', 'dark'],
    ['dark', 'rgb(17, 24, 39)', null],
  ]) {
    await session(home, `${t.name} (${scheme})`, async (app, ui) => {
      const ws = workspace(app);
      if (scheme === 'light') await ws.store('quillmere-app-theme', 'light');
      await app.driver.manage().window().setRect({ width: 800, height: 600 });
      await waitFor(() => app.script('return innerWidth <= 800 && innerHeight <= 600;'), 'the small window');
      // The first session ends with this text unsaved, and the program may keep it as a draft
      // that the next session restores in a tab of its own: the text replaces what the active
      // tab holds, so the outline is the same either way.
      await ui.typeInEditor('# Heading <b>\n## Second', { replace: true });
      await ui.showOutline();
      await waitFor(async () => (await ui.outline()).length === 2, 'the outline');
      if (scheme === 'light') await waitFor(async () => (await ws.background()) === background, 'light');
      assert.equal(await ws.background(), background);
      await app.screenshot(`chrome-${scheme}-800x600`);
      assert.deepEqual(await ui.cutOff(), []);
      if (next) await ws.store('quillmere-app-theme', next);
    });
  }
});
