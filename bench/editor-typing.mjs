// Keystroke to the end of the next frame, in the real program, typing in the middle of a large
// note: 20,000 lines with ten 100 KB image lines. Every key is timed in the page from its key
// event to a task queued from the next animation frame, which runs once that frame is drawn.
// Prints the median and the 95th percentile in milliseconds.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build
import { Key } from 'selenium-webdriver';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { generateNote } from './lib/notes.mjs';

const KEYSTROKES = 200;
const RUNS = Number(process.env.BENCH_RUNS ?? 3);

function percentile(sorted, p) {
  const rank = Math.ceil((p / 100) * sorted.length) - 1;
  return sorted[Math.min(sorted.length - 1, Math.max(0, rank))];
}

const INSTALL_PROBE = `
  const area = document.querySelector('[data-testid="editor-textarea"]');
  window.__keyFrames = [];
  area.addEventListener('keydown', (event) => {
    const now = performance.now();
    // The event's own time stamp includes any wait before it was dispatched, when it is usable.
    const start = event.timeStamp > 0 && event.timeStamp <= now && now - event.timeStamp < 1000 ? event.timeStamp : now;
    requestAnimationFrame(() => setTimeout(() => window.__keyFrames.push(performance.now() - start), 0));
  }, true);`;

async function oneRun(note, lineCount) {
  const app = await App.launch();
  try {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste(note);
    await waitFor(async () => (await page.imageCards()).length === 10, 'the note to be shown', {
      timeout: 60000,
    });
    // The caret in the middle of the text, scrolled into view, as a click there would leave it.
    const middle = note
      .split('\n')
      .slice(0, lineCount / 2)
      .join('\n').length;
    const displayMiddle = await app.script(
      `const area = document.querySelector('[data-testid="editor-textarea"]');
       const lines = area.value.split('\\n').slice(0, arguments[0]);
       const offset = lines.join('\\n').length;
       const scroll = document.querySelector('[data-testid="editor-scroll"]');
       scroll.scrollTop = arguments[0] * parseFloat(getComputedStyle(area).lineHeight) - scroll.clientHeight / 2;
       area.focus();
       area.setSelectionRange(offset, offset);
       return offset;`,
      lineCount / 2,
    );
    if (!(displayMiddle > 0 && middle > 0)) throw new Error('could not place the caret');
    // Let the start-up work (the preview of the note) finish before measuring.
    await new Promise((r) => setTimeout(r, 3000));
    await app.script(INSTALL_PROBE);

    const area = app.find('[data-testid="editor-textarea"]');
    const text = 'typing in the middle of a long note ';
    for (let i = 0; i < KEYSTROKES; i++) {
      const key = i % 50 === 49 ? Key.ENTER : text[i % text.length];
      await area.sendKeys(key);
      await waitFor(
        async () => (await app.script('return window.__keyFrames.length')) > i,
        `the frame after key ${i + 1}`,
        { interval: 5 },
      );
    }
    const samples = await app.script('return window.__keyFrames');
    const cards = (await page.imageCards()).length;
    if (cards !== 10) throw new Error(`image lines lost while typing: ${cards} cards left`);
    return samples;
  } finally {
    await app.quit();
  }
}

const lineCount = 20_000;
const note = generateNote({ lines: lineCount, images: 10, imageBytes: 100_000 });
console.log(
  `note: ${lineCount} lines, ${(note.length / 1e6).toFixed(2)} M characters, 10 image lines of 100 KB`,
);
const all = [];
for (let run = 1; run <= RUNS; run++) {
  const samples = await oneRun(note, lineCount);
  const sorted = [...samples].sort((a, b) => a - b);
  all.push(...samples);
  console.log(
    `run ${run}: ${samples.length} keys, median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms, max ${sorted[sorted.length - 1].toFixed(1)} ms`,
  );
}
const sorted = all.sort((a, b) => a - b);
console.log(
  `keystroke -> next frame: median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms (${sorted.length} keys, target: median < 16 ms)`,
);
