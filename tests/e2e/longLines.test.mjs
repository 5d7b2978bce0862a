// A line hundreds of thousands of characters long in the real program. The text area holds only a
// window of that line's columns around the caret, yet keys, the caret's way across the window's
// edge, find, copy and paste, an input method's composition and the save all act on the whole line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { appTest } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { findBar } from './pages/find.mjs';

// Numbered words, so no two windows of the line hold the same text.
const words = (from, count) => Array.from({ length: count }, (_, i) => `w${from + i} `).join('');
const LONG = words(0, 30_000) + 'NEEDLE ' + words(30_000, 10_000);
const NEEDLE_AT = words(0, 30_000).length;
const DOCUMENT = `# 标题\n${LONG}\ntail\n`;
/** Far more than the window of columns the text area may hold of each line, far less than the line. */
const HELD_BOUND = 20_000;

/** Runs `body` with DOCUMENT opened from the command line; `body` gets the app and the file. */
function withLongLine(options, body) {
  return async (t) => {
    const dir = mkdtempSync(join(tmpdir(), 'quillmere-long-line-'));
    const file = join(dir, 'long.md');
    writeFileSync(file, DOCUMENT);
    try {
      await appTest({ ...options, args: [file] }, async (app) => {
        const page = editor(app);
        await page.waitUntilShown();
        await app.waitFor(async () => (await page.value()).startsWith('# 标题'), 'the document');
        await body(app, file);
      })(t);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  };
}

/** Saves with Ctrl+S and returns the long line as written to disk once the file holds `expected`. */
async function savedLine(app, file, expected) {
  await editor(app).press([Key.CONTROL, 's']);
  let line;
  await app.waitFor(() => {
    line = readFileSync(file, 'utf8').split('\n')[1];
    return expected(line);
  }, 'the save with the change');
  return line;
}

const heldLength = (app) =>
  app.script('return document.querySelector(\'[data-testid="editor-textarea"]\').value.length');

test(
  'Home, End and arrows past the window of columns edit the whole line, and the save writes it',
  withLongLine({}, async (app, file) => {
    const page = editor(app);
    assert.ok((await heldLength(app)) < HELD_BOUND, 'the text area holds a window of the line');
    await page.setCaret(0);
    await page.press(Key.DOWN, Key.END, 'Z', Key.HOME, 'A');
    // Seven hundred columns to the right crosses the window's edge; the caret keeps its column.
    await page.press(...Array.from({ length: 700 }, () => Key.ARROW_RIGHT), 'M');
    const line = await savedLine(app, file, (text) => text.startsWith('A'));
    assert.equal(line, 'A' + LONG.slice(0, 700) + 'M' + LONG.slice(700) + 'Z');
    assert.ok((await heldLength(app)) < HELD_BOUND);

    // Shift+End copies the rest of the line, though the text area holds only part of it; pasted
    // at the end of the document it lands whole.
    await page.press([Key.SHIFT, Key.END], [Key.CONTROL, 'c'], [Key.CONTROL, Key.END], [Key.CONTROL, 'v']);
    await page.press([Key.CONTROL, 's']);
    await app.waitFor(
      () => readFileSync(file, 'utf8').endsWith('tail\n' + LONG.slice(700) + 'Z'),
      'the pasted rest of the line',
    );
  }),
);

test(
  'scrolling sideways brings later columns into the text area; a key then acts at the caret',
  withLongLine({}, async (app, file) => {
    const page = editor(app);
    await page.setCaret(0);
    await page.press(Key.DOWN, Key.HOME, ...Array.from({ length: 100 }, () => Key.ARROW_RIGHT));
    // The second held line, as the text area holds it: from the window's first column on.
    const heldLine = () =>
      app.script('return document.querySelector(\'[data-testid="editor-textarea"]\').value.split("\\n")[1]');
    const start = await heldLine();
    assert.ok(LONG.startsWith(start));
    // The user drags the scroll bar to its right end, again and again: each time the window
    // moves on to the columns in view.
    const columns = [LONG.indexOf(start)];
    for (let i = 0; i < 5; i++) {
      await app.script(
        `const a = document.querySelector('[data-testid="editor-textarea"]'); a.scrollLeft = a.scrollWidth;`,
      );
      await app.waitFor(
        async () => LONG.indexOf(await heldLine()) > columns.at(-1),
        'the window to follow the view',
      );
      columns.push(LONG.indexOf(await heldLine()));
    }
    await page.press('K');
    const line = await savedLine(app, file, (text) => text.includes('K'));
    assert.equal(line, LONG.slice(0, 100) + 'K' + LONG.slice(100));
  }),
);

test(
  'find selects a match far along the line, and typing replaces it',
  withLongLine({}, async (app, file) => {
    const page = editor(app);
    const bar = findBar(app);
    await page.setCaret(0);
    await page.type(bar.ctrl('f'));
    await bar.waitUntilOpen();
    await bar.press('NEEDLE');
    await bar.waitForStatus('1 / 1');
    await bar.press(Key.ENTER);
    await app.waitFor(async () => (await bar.editorSelection()).text === 'NEEDLE', 'the match selected');
    await app.find('[data-testid="find-input"]').sendKeys(Key.ESCAPE);
    await app.waitFor(async () => !(await bar.isOpen()), 'the bar to close');
    await page.press('pin');
    const line = await savedLine(app, file, (text) => text.includes(' pin '));
    assert.equal(line, LONG.slice(0, NEEDLE_AT) + 'pin' + LONG.slice(NEEDLE_AT + 'NEEDLE'.length));
  }),
);

test(
  "a word composed at the window's edge lands once, where the caret was",
  withLongLine({ env: { QUILLMERE_TEST_INPUT_METHOD: '1' } }, async (app, file) => {
    const page = editor(app);
    await page.setCaret(0);
    // A few columns before the window's edge: the pre-edit text reaches past where it would move.
    const column = 445;
    await page.press(Key.DOWN, Key.HOME, ...Array.from({ length: column }, () => Key.ARROW_RIGHT));
    await page.press('z', 'h', 'o', 'n', 'g');
    await app.waitFor(async () => (await page.value()).includes('zhong'), 'the pre-edit text');
    await page.press(Key.SPACE);
    await app.waitFor(async () => !(await page.value()).includes('zhong'), 'the commit');
    const line = await savedLine(app, file, (text) => text.includes('中'));
    assert.equal(line, LONG.slice(0, column) + '中' + LONG.slice(column));
  }),
);
