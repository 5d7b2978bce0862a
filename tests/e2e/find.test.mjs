// Find and replace in the real program: the page-wide keys open the bar, Enter walks the matches
// in the editor, replacing all is one undo step, and a runaway regular expression never holds
// the window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { appTest } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { findBar } from './pages/find.mjs';
import { documents, documentsFolder, readText, removeDocumentsFolders } from './pages/files.mjs';

test(
  'Ctrl+F opens the bar; Enter selects the next match and brings its line into view',
  appTest({}, async (app) => {
    const page = editor(app);
    const bar = findBar(app);
    await page.waitUntilShown();
    const lines = Array.from({ length: 3000 }, (_, i) =>
      i === 10 || i === 2500 ? `needle ${i}` : `line ${i}`,
    );
    await page.paste(lines.join('\n'));
    await page.setCaret(0);

    await page.type(bar.ctrl('f'));
    await bar.waitUntilOpen();
    await bar.press('needle');
    await bar.waitForStatus('1 / 2');
    await bar.press(Key.ENTER);
    await bar.waitForStatus('2 / 2');
    await app.waitFor(
      async () => (await bar.editorSelection()).text === 'needle',
      'the second match to be selected',
    );
    await app.waitFor(() => bar.lineInView(2500), 'line 2501 to be in view');
    assert.equal(await bar.lineInView(10), false);

    // Shift+Enter from there goes back to the first, above.
    await bar.click('上一个（Shift+Enter）');
    await bar.waitForStatus('1 / 2');
    await app.waitFor(() => bar.lineInView(10), 'line 11 to be in view');

    // Escape closes the bar and gives the editor the focus.
    await app.find('[data-testid="find-input"]').sendKeys(Key.ESCAPE);
    await app.waitFor(async () => !(await bar.isOpen()), 'the bar to close');
  }),
);

test('Enter in the search field steps through the matches and never edits the document', async (t) => {
  const docs = documentsFolder({ 'fruit.md': '' });
  t.after(removeDocumentsFolders);
  await appTest({ args: [docs['fruit.md']] }, async (app) => {
    const page = editor(app);
    const bar = findBar(app);
    const typed = 'apple one, apple two, apple three';
    await documents(app).waitForDocument('fruit.md', '');
    await page.type(typed);
    await page.press([Key.CONTROL, 's']);
    await app.waitFor(() => readText(docs['fruit.md']) === typed, 'the typed text saved');

    await page.press([Key.CONTROL, 'f']);
    await bar.waitUntilOpen();
    await bar.press('apple');
    await bar.waitForStatus('1 / 3');
    await bar.press(...Array(10).fill(Key.ENTER));
    await bar.waitForStatus('2 / 3');
    // The field keeps the focus; the match is drawn in the editor and selected there.
    assert.equal(await bar.fieldFocused(), true);
    assert.deepEqual(await bar.drawnMatch(), ['apple']);
    assert.deepEqual(await bar.editorSelection(), { text: 'apple', focused: false });
    await page.press([Key.SHIFT, Key.ENTER], [Key.SHIFT, Key.ENTER]);
    await bar.waitForStatus('3 / 3');
    assert.equal(await page.value(), typed);

    // Escape hands the focus to the text area at the current match.
    await bar.press(Key.ESCAPE);
    await app.waitFor(async () => !(await bar.isOpen()), 'the bar to close');
    assert.deepEqual(await bar.editorSelection(), { text: 'apple', focused: true });
    assert.deepEqual(await page.caret(), [22, 27]);
    await page.press([Key.CONTROL, 's']);
    await documents(app).waitForToast('文件已保存');
    assert.equal(readText(docs['fruit.md']), typed);
  })(t);
});

test('the words beside a picture on its line are found and replaced; the picture stays whole', async (t) => {
  const picture = `![fig](data:image/png;base64,${'A'.repeat(3000)})`;
  const docs = documentsFolder({ 'figure.md': `see ${picture} above\nabove all\n` });
  t.after(removeDocumentsFolders);
  await appTest({ args: [docs['figure.md']] }, async (app) => {
    const bar = findBar(app);
    await documents(app).waitForDocument('figure.md', 'see [图片: fig] above\nabove all\n');
    await editor(app).press([Key.CONTROL, 'h']);
    await bar.waitUntilOpen();
    // The reference itself is not searched: its fold text and its data are found nowhere.
    await bar.press('fig');
    await bar.waitForStatus('无匹配');
    await editor(app).press([Key.CONTROL, 'a'], 'above');
    await bar.waitForStatus('1 / 2');
    await bar.typeReplacement('below');
    await bar.click('替换全部命中');
    await app.waitFor(async () => (await bar.toast()) === '已替换 2 处', 'the toast');
    await editor(app).press([Key.CONTROL, 's']);
    await app.waitFor(
      () => readText(docs['figure.md']) === `see ${picture} below\nbelow all\n`,
      'the replaced text saved with the picture whole',
    );
  })(t);
});

test(
  'replacing all is one undo step and leaves image lines whole',
  appTest({}, async (app) => {
    const page = editor(app);
    const bar = findBar(app);
    await page.waitUntilShown();
    const image = `![cat](data:image/png;base64,${'A'.repeat(2000)})`;
    await page.paste(`cat and cat\n${image}\nCat`);
    await page.type(bar.ctrl('h'));
    await bar.waitUntilOpen();
    await bar.press('cat');
    await bar.waitForStatus('1 / 3');
    await bar.typeReplacement('dog');
    await bar.click('替换全部命中');
    await app.waitFor(
      async () => (await page.value()) === 'dog and dog\n[图片: cat]\ndog',
      'the replaced text',
    );
    await app.waitFor(async () => (await bar.toast()) === '已替换 3 处', 'the toast');
    await bar.waitForStatus('无匹配');

    await page.type(Key.chord(Key.CONTROL, 'z'));
    await app.waitFor(
      async () => (await page.value()) === 'cat and cat\n[图片: cat]\nCat',
      'one undo step to restore',
    );
  }),
);

test(
  'a catastrophic regular expression is stopped with a message while the window keeps answering',
  appTest({}, async (app) => {
    const page = editor(app);
    const bar = findBar(app);
    await page.waitUntilShown();
    await page.paste(`${'a'.repeat(22)}!\n`.repeat(100) + 'second line');
    await page.type(bar.ctrl('f'));
    await bar.waitUntilOpen();
    await bar.click('正则表达式');
    // The web view's engine gives up on one runaway match after a fraction of a second and calls
    // it no match, so this pattern runs away once at every start of a line of "a"s (each further
    // "a" doubles that work) and finds a "!" after each: far past the search's time limit.
    await app.find('[data-testid="find-input"]').sendKeys('(a|a)+b|!');

    // While the expression runs the page answers: a key typed into the editor shows at once.
    await page.setCaret(0);
    await page.press('X');
    await app.waitFor(async () => (await page.value()).startsWith('Xa'), 'the typed key to show');
    await bar.waitForStatus('正则表达式过于复杂');

    // The next expression is searched by a fresh worker.
    const field = app.find('[data-testid="find-input"]');
    await field.sendKeys(Key.END, ...Array(9).fill(Key.BACK_SPACE), 'li.e');
    await bar.waitForStatus('1 / 1');
  }),
);

// Until the toolbar draws its "智能补全" button, the test opens the menu through the page's own
// operation, found in the context React keeps (as the typing benchmark reaches the preview flag).
const OPEN_COMPLETION = `
  const root = document.getElementById('root');
  const stack = [root[Object.keys(root).find((k) => k.startsWith('__reactContainer'))]];
  while (stack.length) {
    const fiber = stack.pop();
    if (!fiber) continue;
    const value = fiber.memoizedProps && fiber.memoizedProps.value;
    if (value && typeof value.showCompletionSuggestions === 'function') {
      value.setCompletionAnchor({ left: 200, bottom: 120 });
      value.showCompletionSuggestions();
      return true;
    }
    stack.push(fiber.child, fiber.sibling);
  }
  return false;`;

test(
  'the completion menu inserts its item around the selection at the caret and closes',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste('one word here\nsecond');
    // A press on the editor text closes the menu without inserting anything.
    assert.equal(await app.script(OPEN_COMPLETION), true);
    await app.waitFor(() => app.exists('[data-testid="completion-menu"]'), 'the completion menu');
    await page.clickLineEnd(1);
    await app.waitFor(
      async () => !(await app.exists('[data-testid="completion-menu"]')),
      'the menu to close',
    );
    assert.equal(await page.value(), 'one word here\nsecond');

    await page.select(4, 8);
    assert.equal(await app.script(OPEN_COMPLETION), true);
    await app.waitFor(() => app.exists('[data-testid="completion-menu"]'), 'the completion menu');
    const item = app.find('[data-testid="completion-menu"] button:nth-child(5)');
    assert.equal(
      await app.script(
        'return document.querySelector(arguments[0]).textContent',
        '[data-testid="completion-menu"] button:nth-child(5)',
      ),
      'format*斜体*',
    );
    await item.click();
    await app.waitFor(
      async () => (await page.value()) === 'one *word* here\nsecond',
      'the item to be inserted',
    );
    assert.equal(await app.exists('[data-testid="completion-menu"]'), false);
    assert.deepEqual(await page.caret(), [10, 10]);
  }),
);
