// Page Up and Page Down in the real program, with real key presses, in a short note and in a note
// of a megabyte, where the text area holds only a small part of the lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { appTest } from './app.mjs';
import { editor } from './pages/editor.mjs';

// Page Down must carry the caret with the view: the text area holds only the lines around the
// view, so the browser's own paging stopped at their edge and the next key pulled the view back.
for (const { what, lines } of [
  { what: 'a 150-line note', lines: Array.from({ length: 150 }, (_, i) => `line ${i}`) },
  {
    what: 'a 1 MB note',
    lines: Array.from(
      { length: 12_000 },
      (_, i) => `line ${i} ${'filler words of an ordinary paragraph '.repeat(2)}`,
    ),
  },
]) {
  test(
    `in ${what}, Page Down and Page Up move the caret by a screen and keep it in view`,
    appTest(
      () => {
        const dir = mkdtempSync(join(tmpdir(), 'quillmere-page-down-'));
        const file = join(dir, 'note.md');
        writeFileSync(file, lines.join('\n'));
        return { args: [file], dir };
      },
      async (app, _t, { dir }) => {
        try {
          const page = editor(app);
          await page.waitUntilShown();
          await app.waitFor(async () => (await page.highlightedLine(0)) === lines[0], 'the note');
          const { height, lineHeight } = await page.view();
          const screen = Math.floor(height / lineHeight);
          const inView = async (line) => {
            const view = await page.view();
            const top = view.inset + line * lineHeight;
            return top >= view.scrollTop - 1 && top + lineHeight <= view.scrollTop + view.height + 1;
          };

          await page.press([Key.CONTROL, Key.HOME], Key.PAGE_DOWN, Key.PAGE_DOWN, Key.PAGE_DOWN, 'X');
          const typed = 3 * screen;
          await app.waitFor(
            async () => (await page.highlightedLine(typed)) === `X${lines[typed]}`,
            `the key typed on line ${typed}`,
          );
          assert.ok(await inView(typed), 'the typed line stays in view');

          // Shift+Page Up selects a screen of lines back from the caret; a key replaces them.
          await page.press([Key.SHIFT, Key.PAGE_UP], 'Y');
          const joined = typed - screen;
          await app.waitFor(
            async () =>
              (await page.highlightedLine(joined)) === `${lines[joined].slice(0, 1)}Y${lines[typed]}`,
            `the selection from line ${joined} to ${typed} replaced`,
          );
          assert.ok(await inView(joined), 'the caret stays in view after Page Up');
        } finally {
          rmSync(dir, { recursive: true, force: true });
        }
      },
    ),
  );
}

// The text area is created holding the note's first lines, with the caret at their start: the
// first key lands at the top of the view, not at the end of the lines the text area first held.
test(
  'a note opened with the program takes the first key at its top',
  appTest(
    () => {
      const dir = mkdtempSync(join(tmpdir(), 'quillmere-first-key-'));
      const file = join(dir, 'note.md');
      writeFileSync(file, Array.from({ length: 300 }, (_, i) => `line ${i}`).join('\n'));
      return { args: [file], dir };
    },
    async (app, _t, { dir }) => {
      try {
        const page = editor(app);
        await page.waitUntilShown();
        await app.waitFor(async () => (await page.highlightedLine(0)) === 'line 0', 'the note');
        assert.deepEqual(await page.caret(), [0, 0]);
        await page.press('X');
        await app.waitFor(async () => (await page.highlightedLine(0)) === 'Xline 0', 'the key on line 0');
        assert.equal((await page.value()).split('\n').filter((line) => line.startsWith('X')).length, 1);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    },
  ),
);
