// Typing in the 1 MB note with the whole chrome on screen: toolbar, tab bar, the sidebar showing
// the outline, and the status bar. Prints keystroke -> next frame (median and 95th percentile, as
// the editor typing benchmark measures it) and how often each chrome component rendered per key;
// only the status bar should, plus the tab bar and toolbar once when the tab becomes unsaved.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build bench/chrome-typing.mjs
import { Key } from 'selenium-webdriver';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { chrome } from '../tests/e2e/pages/chrome.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { caretToLine } from './lib/editorCaret.mjs';
import { generateNote } from './lib/notes.mjs';
import { waitForLines } from './lib/noteShown.mjs';

const KEYSTROKES = 200;
const RUNS = Number(process.env.BENCH_RUNS ?? 3);

function percentile(sorted, p) {
  const rank = Math.ceil((p / 100) * sorted.length) - 1;
  return sorted[Math.min(sorted.length - 1, Math.max(0, rank))];
}

const INSTALL_PROBE = `
  const area = document.querySelector('[data-testid="editor-textarea"]');
  window.__keyFrames = [];
  globalThis.__quillmereRenderProbe = {};
  area.addEventListener('keydown', (event) => {
    const now = performance.now();
    const start = event.timeStamp > 0 && event.timeStamp <= now && now - event.timeStamp < 1000 ? event.timeStamp : now;
    requestAnimationFrame(() => setTimeout(() => window.__keyFrames.push(performance.now() - start), 0));
  }, true);`;

async function oneRun(note, lineCount) {
  const app = await App.launch();
  try {
    const page = editor(app);
    const ui = chrome(app);
    await page.waitUntilShown();
    // The user hides the preview to type in a long note; its rendering is measured elsewhere.
    if (await ui.toolbarHas('preview')) await ui.clickToolbar('preview');
    await page.paste(note);
    await waitForLines(app, note.split('\n').length);
    await ui.showOutline();
    await waitFor(async () => (await ui.outline()).length > 0, 'the outline');
    await caretToLine(app, lineCount / 2);
    await new Promise((r) => setTimeout(r, 1000));
    // The silent update check 5 s after start changes what the toolbar shows; it is no keystroke's
    // doing, so the renders are counted only after it.
    await waitFor(() => app.script('return performance.now() > 7000'), 'the start-up update check', {
      timeout: 20000,
    });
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
    const renders = await app.script('return globalThis.__quillmereRenderProbe');
    return { samples, renders, preview: await ui.toolbarHas('preview') };
  } finally {
    await app.quit();
  }
}

const lineCount = Number(process.env.BENCH_LINES ?? 20_000);
const imageCount = Number(process.env.BENCH_IMAGES ?? 10);
const note = generateNote({ lines: lineCount, images: imageCount, imageBytes: 100_000 });
console.log(
  `note: ${lineCount} lines, ${(note.length / 1e6).toFixed(2)} M characters, ${imageCount} image lines of 100 KB; chrome shown, sidebar on the outline`,
);
const all = [];
for (let run = 1; run <= RUNS; run++) {
  const { samples, renders, preview } = await oneRun(note, lineCount);
  const sorted = [...samples].sort((a, b) => a - b);
  all.push(...samples);
  const counts = Object.entries(renders)
    .sort(([a], [b]) => a.localeCompare(b))
    .map(([name, n]) => `${name} ${n}`)
    .join(', ');
  console.log(
    `run ${run}: ${samples.length} keys, median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms; renders: ${counts || 'none'}${preview ? '' : ' (preview left shown: no toolbar button)'}`,
  );
}
const sorted = all.sort((a, b) => a - b);
console.log(
  `keystroke -> next frame with the chrome: median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms (${sorted.length} keys)`,
);
