// The preview of notes made of picture lines with no blank line between them (one paragraph of
// thousands of pictures): the program is started with the note on its command line, and each run
// reports when the preview first showed a picture (or refused the note as too large), on the
// page's own clock, and the longest time the page did not answer from the editor's showing until
// two seconds after that. Medians and the slowest of BENCH_RUNS runs (5 by default).
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build bench/picture-preview.mjs
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { responsiveness } from '../tests/e2e/pages/responsiveness.mjs';
import { median } from './lib/webdriver.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const SETTLE_MS = 2_000;
const repeat = (count, make) => Array.from({ length: count }, (_, i) => make(i)).join('');
// A 1 by 1 PNG: the smallest picture a data address can carry.
const DOT_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const pictureLines = (count, address) => repeat(count, (i) => `![i${i}](${address(i)})\n`);

const DOCUMENTS = [
  ['1,000 picture lines', () => pictureLines(1_000, (i) => `pics/img${i}.png`)],
  ['10,000 picture lines', () => pictureLines(10_000, (i) => `pics/img${i}.png`)],
  ['10,000 picture lines with data addresses', () => pictureLines(10_000, () => DOT_PNG)],
];

async function run(file) {
  const app = await App.launch({ args: [file] });
  try {
    const beat = responsiveness(app);
    await editor(app).waitUntilShown();
    await beat.start();
    await waitFor(
      () => app.exists('[data-testid="rendered-document"] img, [data-testid="preview-too-large"]'),
      'a picture in the preview, or its notice that the note is too large',
      { timeout: 300_000, interval: 50 },
    );
    const shownAt = await app.script('return performance.now()');
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    const refused = await app.exists('[data-testid="preview-too-large"]');
    return { shownAt, gap: await beat.longestGap(), refused };
  } finally {
    await app.quit();
  }
}

for (const [name, make] of DOCUMENTS) {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-bench-pictures-'));
  const file = join(dir, 'pictures.md');
  writeFileSync(file, make());
  try {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await run(file));
    const shown = runs.map((r) => r.shownAt);
    const gaps = runs.map((r) => r.gap);
    console.log(
      `${name}: a picture in the preview ${median(shown).toFixed(0)} ms after the page started ` +
        `(slowest ${Math.max(...shown).toFixed(0)}); longest stall of the page median ${median(gaps).toFixed(0)} ms ` +
        `(slowest ${Math.max(...gaps).toFixed(0)}; ${RUNS} runs)` +
        (runs.some((r) => r.refused) ? '; the preview refused the note as too large' : ''),
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
