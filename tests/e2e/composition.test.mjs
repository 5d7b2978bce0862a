// Composing Chinese through an input method in the real program. The test input method (installed
// only for these launches) drives WebKit's own composition path: letters build the pre-edit text,
// Space commits the word. The page must leave the pre-edit alone and take the committed word once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { appTest } from './app.mjs';
import { editor } from './pages/editor.mjs';

const WITH_INPUT_METHOD = { env: { QUILLMERE_TEST_INPUT_METHOD: '1' } };

// Counts the composition events the text area sees, so the test knows the input method composed.
const COUNT_COMPOSITIONS = `
  const area = document.querySelector('[data-testid="editor-textarea"]');
  window.__compositions = { start: 0, end: 0, data: [] };
  area.addEventListener('compositionstart', () => window.__compositions.start++);
  area.addEventListener('compositionend', (e) => { window.__compositions.end++; window.__compositions.data.push(e.data); });`;

const IMAGE = '![图](data:image/png;base64,iVBORw0KGgo=)';

test(
  'a composed word lands once at the caret, next to an image line, as one undo step',
  appTest(WITH_INPUT_METHOD, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste(`开头\n${IMAGE}\n结尾`);
    await app.script(COUNT_COMPOSITIONS);
    // The caret at the end of the line before the image line.
    await page.setCaret('开头'.length);
    await page.press('n', 'i', 'h', 'a', 'o');
    // While composing, the pre-edit sits in the text area and nothing reached the document.
    await app.waitFor(async () => (await page.value()).startsWith('开头nihao'), 'the pre-edit text');
    await page.press(Key.SPACE);
    await app.waitFor(
      async () => (await page.value()) === `开头你好\n[图片: 图]\n结尾`,
      'the committed word',
    );
    const compositions = await app.script('return window.__compositions');
    assert.equal(compositions.start, 1);
    assert.equal(compositions.end, 1);
    assert.deepEqual(compositions.data, ['你好']);

    // The composition was one change: undo takes the word away, the next undo the pasted note,
    // and no pre-edit state ever comes back.
    const seen = [];
    for (let i = 0; i < 2; i++) {
      const before = await page.value();
      await page.press([Key.CONTROL, 'z']);
      await app.waitFor(async () => (await page.value()) !== before, 'an undo step');
      seen.push(await page.value());
    }
    assert.deepEqual(seen, [`开头\n[图片: 图]\n结尾`, '']);
  }),
);

test(
  'composing at the end of a long note survives scrolling away and back',
  appTest(WITH_INPUT_METHOD, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const lines = Array.from({ length: 3000 }, (_, i) => `line ${i}`);
    await page.paste(lines.join('\n'));
    await app.script(COUNT_COMPOSITIONS);
    await page.press([Key.CONTROL, Key.END]);
    await page.press('z', 'h', 'o', 'n', 'g');
    await page.scrollToLine(0);
    await page.scrollToLine(2990);
    await page.press('w', 'e', 'n', Key.SPACE);
    await app.waitFor(
      async () => (await page.value()).endsWith('line 2999中文'),
      'the committed word at the end',
    );
    const compositions = await app.script('return window.__compositions');
    assert.deepEqual([compositions.start, compositions.end, compositions.data], [1, 1, ['中文']]);
  }),
);
