// Keystroke to the end of the next frame on documents built to be hard for the editor: a line of
// 100,000 characters of emphasis marks, a 1,000 by 1,000 table (1,002 lines of 4,000 characters),
// a single line of 10 MB, and notes of 1,000 and 10,000 lines that are each one picture (by file
// name or by data address) or hold one inside their text. Each document is opened from the
// command line; the bench prints when the note showed on the page's own clock and the longest
// time the page did not answer after that, then the median and the slowest of single keys typed
// at the end of the text area, each timed in the page from its key event to a task queued from
// the next animation frame.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { responsiveness } from '../tests/e2e/pages/responsiveness.mjs';

const KEYS = 'abcdefg';
const repeat = (count, make) => Array.from({ length: count }, (_, i) => make(i)).join('');
const tableRow = (cell) => '|' + repeat(1_000, () => ` ${cell} |`) + '\n';
// A 1 by 1 PNG: the smallest picture a data address can carry.
const DOT_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const pictureLines = (count, address) => repeat(count, (i) => `![i${i}](${address(i)})\n`);

const DOCUMENTS = [
  ['*a 50,000 times', () => '*a'.repeat(50_000) + '\n'],
  ['a 1,000 by 1,000 table', () => tableRow('h') + tableRow('-') + repeat(1_000, () => tableRow('x'))],
  ['a 10 MB single line', () => 'word '.repeat(2_000_000) + '\n'],
  ['1,000 picture lines', () => pictureLines(1_000, (i) => `pics/img${i}.png`)],
  ['10,000 picture lines', () => pictureLines(10_000, (i) => `pics/img${i}.png`)],
  ['10,000 picture lines with data addresses', () => pictureLines(10_000, () => DOT_PNG)],
  ['10,000 pictures inside text lines', () => repeat(10_000, (i) => `see ![i${i}](pics/img${i}.png) here\n`)],
];

const INSTALL_PROBE = `
  const area = document.querySelector('[data-testid="editor-textarea"]');
  window.__keyFrames = [];
  area.addEventListener('keydown', (event) => {
    const start = performance.now();
    requestAnimationFrame(() => setTimeout(() => window.__keyFrames.push(performance.now() - start), 0));
  }, true);
  area.focus();
  area.setSelectionRange(area.value.length, area.value.length);`;

async function measure(name, make) {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-bench-hostile-'));
  const file = join(dir, 'hostile.md');
  writeFileSync(file, make());
  const app = await App.launch({ args: [file] });
  try {
    const page = editor(app);
    const beat = responsiveness(app);
    await page.waitUntilShown();
    await beat.start();
    await waitFor(
      () => app.script(`return document.querySelector('[data-testid="editor-textarea"]').value.length > 0`),
      'the document in the editor',
      { timeout: 300_000, interval: 100 },
    );
    // The page's own clock starts with the page: this counts every stall before the note showed.
    const shownAt = await app.script('return performance.now()');
    // Settled: whatever opening the document started has ended.
    await new Promise((r) => setTimeout(r, 1000));
    const opening = await beat.longestGap();
    await app.script(INSTALL_PROBE);
    for (let i = 0; i < KEYS.length; i++) {
      await page.press(KEYS[i]);
      await waitFor(
        () => app.script('return window.__keyFrames.length > arguments[0]', i),
        'the frame after the key',
        { timeout: 300_000, interval: 10 },
      );
    }
    const times = (await app.script('return window.__keyFrames')).sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    console.log(
      `${name}: shown ${shownAt.toFixed(0)} ms after the page started, then held it ${opening.toFixed(0)} ms; key to frame median ${median.toFixed(0)} ms, ` +
        `slowest ${times[times.length - 1].toFixed(0)} ms (${times.length} keys)`,
    );
  } finally {
    await app.quit();
    rmSync(dir, { recursive: true, force: true });
  }
}

for (const [name, make] of DOCUMENTS) await measure(name, make);
