// Export benchmarks in the real program: the PNG of a 200-line note and the standalone HTML of the
// 1 MB note, each timed from the save dialog's answer to the file written (the page's own
// measures), and the window's answer to keys meanwhile: a burst of keys typed while the export
// runs (time until the driver's key presses are handled) and the longest stretch in which the
// page's script thread did not get to a task.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build bench/exports.mjs
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { fileDialog } from '../tests/e2e/pages/files.mjs';
import { exportCommands } from '../tests/e2e/pages/exports.mjs';
import { generateNote } from './lib/notes.mjs';
import { median } from './lib/webdriver.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const ms = (value) => `${value.toFixed(0)} ms`;

function noteOfBytes(bytes) {
  for (let lines = 1000; ; lines += 1000) {
    const note = generateNote({ lines });
    if (Buffer.byteLength(note) >= bytes) return note;
  }
}

// Page side: a chain of tasks that records the longest gap between two of them.
const START_PROBE = `window.__gap = { max: 0, last: performance.now(), on: true };
  const tick = () => { const now = performance.now(); __gap.max = Math.max(__gap.max, now - __gap.last);
    __gap.last = now; if (__gap.on) setTimeout(tick, 0); };
  setTimeout(tick, 0);`;
const STOP_PROBE = 'window.__gap.on = false; return window.__gap.max;';

async function measure(label, note, command, measureName, extension) {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-bench-exports-'));
  const file = join(dir, `note.md`);
  writeFileSync(file, note);
  const app = await App.launch({ args: [file] });
  const durations = [];
  const keys = [];
  const gaps = [];
  try {
    await waitFor(
      () => app.script('return document.querySelector("[data-testid=editor-textarea]")?.value.length > 0'),
      'the note',
    );
    const area = await app.find('[data-testid="editor-textarea"]');
    for (let run = 0; run < RUNS; run++) {
      const target = join(dir, `out-${run}.${extension}`);
      const before = await app.script(`return performance.getEntriesByName('${measureName}').length;`);
      await exportCommands(app).run(command);
      await fileDialog.answer('保存', target);
      await app.script(START_PROBE);
      const typed = performance.now();
      await area.sendKeys('abcdefghij');
      keys.push(performance.now() - typed);
      await waitFor(
        () => app.script(`return performance.getEntriesByName('${measureName}').length > ${before};`),
        `the ${label} export`,
        { timeout: 60000 },
      );
      gaps.push(await app.script(STOP_PROBE));
      durations.push(
        await app.script(
          `const e = performance.getEntriesByName('${measureName}'); return e[e.length - 1].duration;`,
        ),
      );
    }
  } finally {
    await app.quit();
    rmSync(dir, { recursive: true, force: true });
  }
  console.log(
    `${label}: export ${ms(median(durations))} (median of ${RUNS}; ${durations.map(ms).join(', ')}); ` +
      `10 keys during it ${ms(median(keys))}; longest script-thread block ${ms(median(gaps))}`,
  );
}

await measure(
  'PNG of a 200-line note',
  generateNote({ lines: 200 }),
  'exportPng',
  'quillmere:export-png',
  'png',
);
await measure('HTML of the 1 MB note', noteOfBytes(1 << 20), 'exportHtml', 'quillmere:export-html', 'html');
