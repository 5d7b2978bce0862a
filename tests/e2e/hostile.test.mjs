// Hostile documents: each is generated here, opened from the command line as a user would, and
// the page must keep answering. The bounds are hang guards well above what was measured on this
// machine (three keys sent together answered within 40-450 ms, counting the driver's round trips,
// and no gap of the page over 250 ms, except 2 MB of binary, whose first key took 3.7 s and whose
// preview held the page up to 2 s); the figures of each run are printed as diagnostics, and
// `make bench` times single keys on the hardest documents.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { appTest, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { responsiveness } from './pages/responsiveness.mjs';

const KEY_GUARD_MS = 10_000;
const GAP_GUARD_MS = 10_000;
const SHOWN_TIMEOUT_MS = 60_000;

const repeat = (count, make) => Array.from({ length: count }, (_, i) => make(i)).join('');
const DOT_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const pictureLines = (count, address) => repeat(count, (i) => `![i${i}](${address(i)})\n`);
// Notes of picture lines cost the editor what is in view: the note is in the editor within
// seconds of the page starting (10,000 pictures once took 28 s there), and no group of three keys
// waits for seconds (a single key once took up to 10 s). The preview asks only for the pictures
// near its view: showing such a note once held the page 5-8 s while every picture was asked for
// and failed, so the page may not stall for seconds until the preview has shown a picture (or
// refused the note as too large) and settled.
const PICTURE_BOUNDS = { editorMs: 10_000, keysMs: 4_000, gapMs: 4_000 };
const PREVIEW_SETTLE_MS = 2_000;

const DOCUMENTS = [
  [
    '50,000 link definitions',
    () => repeat(50_000, (i) => `[l${i}]: https://example.com/${i} "t${i}"\n`) + '[l1] [l49999]\n',
  ],
  ['a list nested 1,000 deep', () => repeat(1_000, (i) => `${'  '.repeat(i)}- item ${i}\n`)],
  ['a quote nested 50,000 deep', () => '>'.repeat(50_000) + ' deep\n'],
  ['_a 50,000 times', () => '_a'.repeat(50_000) + '\n'],
  ['*a 50,000 times', () => '*a'.repeat(50_000) + '\n'],
  // The preview refuses it at once by its size; the text area holds a window of its columns.
  ['a 10 MB single line', () => 'word '.repeat(2_000_000) + '\n'],
  [
    'a 1,000 by 1,000 table',
    () => {
      const row = (cell) => '|' + repeat(1_000, () => ` ${cell} |`) + '\n';
      return row('h') + row('-') + repeat(1_000, () => row('x'));
    },
  ],
  ['20,000 nested links', () => '['.repeat(20_000) + 'a' + '](u)'.repeat(20_000) + '\n'],
  ['100,000 opening brackets', () => '['.repeat(100_000) + '\n'],
  [
    'a 1 MB fenced code block',
    () => '```js\n' + repeat(40_000, (i) => `const v${i} = ${i} * 2; // x\n`) + '```\n',
  ],
  ['2 MB of binary with NUL bytes', () => randomBytes(2 << 20)],
  [
    'a 50 MB note',
    () => repeat(500_000, (i) => `line ${i} with *some* text and \`code\` ${'.'.repeat(60)}\n`),
  ],
  ['1,000 picture lines', () => pictureLines(1_000, (i) => `pics/img${i}.png`), {}, PICTURE_BOUNDS],
  ['10,000 picture lines', () => pictureLines(10_000, (i) => `pics/img${i}.png`), {}, PICTURE_BOUNDS],
  ['10,000 picture lines with data addresses', () => pictureLines(10_000, () => DOT_PNG), {}, PICTURE_BOUNDS],
  [
    '10,000 pictures inside text lines',
    () => repeat(10_000, (i) => `see ![i${i}](pics/img${i}.png) here\n`),
    {},
    PICTURE_BOUNDS,
  ],
];

for (const [name, make, options = {}, bounds = null] of DOCUMENTS) {
  test(`the editor keeps answering keys on ${name}`, options, async (t) => {
    const dir = mkdtempSync(join(tmpdir(), 'quillmere-hostile-'));
    const file = join(dir, 'hostile.md');
    writeFileSync(file, make());
    try {
      await appTest({ args: [file] }, async (app) => {
        const page = editor(app);
        const beat = responsiveness(app);
        await page.waitUntilShown();
        await beat.start();
        // Shown: the document's first characters in the text area and something in the preview
        // (the document, a notice, or a failure shown in place).
        await waitFor(
          () =>
            app.script(`return document.querySelector('[data-testid="editor-textarea"]').value.length > 0`),
          'the document in the editor',
          { timeout: SHOWN_TIMEOUT_MS, interval: 100 },
        );
        // The page's own clock starts with the page, so this counts any stall before the note showed.
        const editorAt = await app.script('return performance.now()');
        await waitFor(
          () =>
            app.script(
              `return (document.querySelector('[data-testid="rendered-document"]')?.childNodes.length ?? 0) > 0`,
            ),
          'the document in the preview',
          { timeout: SHOWN_TIMEOUT_MS, interval: 100 },
        );
        if (bounds) {
          await waitFor(
            () => app.exists('[data-testid="rendered-document"] img, [data-testid="preview-too-large"]'),
            'a picture in the preview, or its notice that the note is too large',
            { timeout: SHOWN_TIMEOUT_MS, interval: 100 },
          );
          await new Promise((resolve) => setTimeout(resolve, PREVIEW_SETTLE_MS));
        }
        const shownGap = await beat.longestGap();
        const keys = [];
        for (const key of ['QzQ', 'QyQ', 'QxQ'])
          keys.push(await beat.keyAnswer(key, { timeout: KEY_GUARD_MS * 4 }));
        const gap = await beat.longestGap();
        const notice = await app.exists('[data-testid="preview-too-large"]');
        t.diagnostic(
          `${name}: keys answered in ${keys.map((k) => k.toFixed(0)).join(', ')} ms; longest gap ${gap.toFixed(0)} ms ` +
            `(${shownGap.toFixed(0)} ms until shown; in the editor ${editorAt.toFixed(0)} ms after the page started); preview ${notice ? 'refused as too large' : 'shown'}`,
        );
        assert.ok(Math.max(...keys) < KEY_GUARD_MS, `keys answered in ${keys.join(', ')} ms`);
        assert.ok(gap < GAP_GUARD_MS, `the page did not answer for ${gap} ms`);
        assert.equal(await app.exists('[data-testid="error-page"]'), false);
        if (bounds) {
          assert.ok(editorAt < bounds.editorMs, `in the editor ${editorAt} ms after the page started`);
          assert.ok(Math.max(...keys) < bounds.keysMs, `keys answered in ${keys.join(', ')} ms`);
          assert.ok(gap < bounds.gapMs, `the page did not answer for ${gap} ms`);
        }
      })(t);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
}
