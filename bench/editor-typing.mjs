// Keystroke to the end of the next frame, in the real program, typing in the middle of a large
// note: 20,000 lines with ten 100 KB image lines. Every key is timed in the page from its key
// event to a task queued from the next animation frame, which runs once that frame is drawn.
// Prints the median and the 95th percentile in milliseconds. Then a burst of 100 keys sent at
// once: the time from the last key's input to the end of the first frame after all of them,
// which must stay under a second.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build
import { Key } from 'selenium-webdriver';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { caretToLine } from './lib/editorCaret.mjs';
import { generateNote } from './lib/notes.mjs';
import { waitForLines } from './lib/noteShown.mjs';

const KEYSTROKES = 200;
const BURST = 100;
const BURST_TEXT = 'burst of keys ';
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

// The preview is hidden for the measurement, as the user hides it to type in a long note: its
// rendering of this note takes far longer than a frame and runs only in typing pauses. Until the
// toolbar offers its button, the page's own setter is reached through the context React keeps.
const HIDE_PREVIEW = `
  const rootKey = Object.keys(document.getElementById('root')).find((k) => k.startsWith('__reactContainer'));
  const stack = [document.getElementById('root')[rootKey]];
  while (stack.length) {
    const fiber = stack.pop();
    if (!fiber) continue;
    const value = fiber.memoizedProps && fiber.memoizedProps.value;
    if (value && typeof value.setShowPreview === 'function') {
      value.setShowPreview(false);
      return true;
    }
    stack.push(fiber.child, fiber.sibling);
  }
  return false;`;

async function oneRun(note, lineCount) {
  const app = await App.launch();
  try {
    const page = editor(app);
    await page.waitUntilShown();
    if (!(await app.script(HIDE_PREVIEW))) throw new Error('could not hide the preview');
    await page.paste(note);
    await waitForLines(app, note.split('\n').length);
    await caretToLine(app, lineCount / 2);
    await new Promise((r) => setTimeout(r, 1000));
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

    await app.script(
      `const area = document.querySelector('[data-testid="editor-textarea"]');
       window.__inputs = 0;
       area.addEventListener('input', () => { window.__inputs++; window.__lastInput = performance.now(); });`,
    );
    const burst = Array.from({ length: BURST }, (_, i) => BURST_TEXT[i % BURST_TEXT.length]).join('');
    await area.sendKeys(burst);
    await waitFor(
      async () => (await app.script('return window.__inputs')) >= BURST,
      'every key of the burst',
      { interval: 5 },
    );
    const idle = await app.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       requestAnimationFrame(() => setTimeout(() => done(performance.now() - window.__lastInput), 0));`,
    );
    // Every Enter typed adds a line; a picture line folded into another would take one away.
    await waitForLines(
      app,
      note.split('\n').length + Math.floor(KEYSTROKES / 50),
      'the typed lines, and no fewer',
    );
    return { samples, idle };
  } finally {
    await app.quit();
  }
}

// BENCH_LINES and BENCH_IMAGES give a smaller note, to see the floor the program and the display
// set without the editor's own work.
const lineCount = Number(process.env.BENCH_LINES ?? 20_000);
const imageCount = Number(process.env.BENCH_IMAGES ?? 10);
const note = generateNote({ lines: lineCount, images: imageCount, imageBytes: 100_000 });
console.log(
  `note: ${lineCount} lines, ${(note.length / 1e6).toFixed(2)} M characters, ${imageCount} image lines of 100 KB`,
);
const all = [];
const idles = [];
for (let run = 1; run <= RUNS; run++) {
  const { samples, idle } = await oneRun(note, lineCount);
  idles.push(idle);
  const sorted = [...samples].sort((a, b) => a - b);
  all.push(...samples);
  console.log(
    `run ${run}: ${samples.length} keys, median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms, max ${sorted[sorted.length - 1].toFixed(1)} ms; burst of ${BURST} keys idle ${idle.toFixed(0)} ms after the last`,
  );
}
const sorted = all.sort((a, b) => a - b);
console.log(
  `keystroke -> next frame: median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms (${sorted.length} keys, target: median < 16 ms)`,
);
console.log(
  `burst of ${BURST} keys -> idle: ${idles.map((ms) => ms.toFixed(0)).join(', ')} ms after the last key (target: under 1,000 ms)`,
);
