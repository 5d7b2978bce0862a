// Ten quick Page_Downs in the 1 MB note, opened from the command line as a user opens it, with
// the preview shown: how much of the editor's view is drawn in each frame while the view jumps.
// Every frame for two seconds after the first key, as it is about to be painted, records which
// share of the visible height the highlighted line layer covers (the text area's own text is drawn
// by that layer), and which share the text area holds. Prints, per run and as medians: the least share drawn, the
// frames in which less than half the view was drawn, the longest stretch with any part of the view
// blank, and the same for the text area.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build bench/page-down.mjs
// BENCH_RUNS (default 3) sets the launches.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { caretToLine } from './lib/editorCaret.mjs';
import { noteOfBytes } from './lib/notes.mjs';
import { median } from './lib/webdriver.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const PRESSES = 10;
const WATCH_MS = 2000;

// Coverage of the scroll container's visible height by a vertical range in its content.
const INSTALL_PROBE = `
  const scroll = document.querySelector('[data-testid="editor-scroll"]');
  const area = document.querySelector('[data-testid="editor-textarea"]');
  const layer = document.querySelector('[data-testid="editor-highlight"]');
  const covered = (top, bottom) => {
    const from = scroll.scrollTop;
    const to = from + scroll.clientHeight;
    return Math.max(0, Math.min(bottom, to) - Math.max(top, from)) / scroll.clientHeight;
  };
  window.__viewFrames = [];
  const started = performance.now();
  const sample = () => {
    const inner = layer.firstElementChild;
    const rows = inner ? inner.children : [];
    let drawn = 0;
    if (rows.length) {
      const first = rows[0];
      const last = rows[rows.length - 1];
      drawn = covered(parseFloat(first.style.top), parseFloat(last.style.top) + parseFloat(last.style.height));
    }
    const top = parseFloat(area.style.top) || 0;
    const held = covered(top, top + area.scrollHeight);
    window.__viewFrames.push({ at: performance.now() - started, drawn, held, scrollTop: scroll.scrollTop });
  };
  // Resize observations are delivered after every animation frame callback and the frame's
  // layout, just before it is painted: the page as the frame shows it. A tiny box off screen
  // changes its width each frame so that one is delivered every frame.
  const ticker = document.createElement('div');
  ticker.style.cssText = 'position: fixed; left: -10px; top: 0; height: 1px; width: 1px';
  document.body.append(ticker);
  const observer = new ResizeObserver(sample);
  observer.observe(ticker);
  const tick = () => {
    if (performance.now() - started > ${WATCH_MS}) {
      observer.disconnect();
      ticker.remove();
      return;
    }
    ticker.style.width = ticker.style.width === '1px' ? '2px' : '1px';
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

function longestBlank(frames, key) {
  let longest = 0;
  let since = null;
  for (const frame of frames) {
    if (frame[key] < 0.999) {
      since ??= frame.at;
      longest = Math.max(longest, frame.at - since);
    } else since = null;
  }
  return longest;
}

async function oneRun(notePath) {
  const app = await App.launch({ args: [notePath] });
  try {
    const page = editor(app);
    await page.waitUntilShown();
    await waitFor(
      async () =>
        (await app.script(
          'return document.querySelector(\'[data-testid="editor-textarea"]\').value.length',
        )) > 1000,
      'the note in the editor',
      { timeout: 30000 },
    );
    await caretToLine(app, 0);
    // The preview's first conversion is done and nothing else is pending.
    await new Promise((r) => setTimeout(r, 3000));
    await app.script(INSTALL_PROBE);
    const actions = app.driver.actions({ async: true });
    for (let i = 0; i < PRESSES; i++) actions.sendKeys(Key.PAGE_DOWN);
    await actions.perform();
    await new Promise((r) => setTimeout(r, WATCH_MS + 200));
    const frames = await app.script('return window.__viewFrames');
    const moved = frames.at(-1).scrollTop;
    if (moved <= 0) throw new Error('the view did not move');
    return {
      frames: frames.length,
      halfBlank: frames.filter((f) => f.drawn < 0.5).length,
      leastDrawn: Math.min(...frames.map((f) => f.drawn)),
      anyBlankMs: longestBlank(frames, 'drawn'),
      heldHalfBlank: frames.filter((f) => f.held < 0.5).length,
      heldBlankMs: longestBlank(frames, 'held'),
      moved,
    };
  } finally {
    await app.quit();
  }
}

const folder = mkdtempSync(join(tmpdir(), 'quillmere-page-down-'));
try {
  const notePath = join(folder, 'note.md');
  writeFileSync(notePath, noteOfBytes(1 << 20));
  console.log(`page down: ${PRESSES} quick presses in the 1 MB note, ${RUNS} runs`);
  const results = [];
  for (let run = 1; run <= RUNS; run++) {
    const r = await oneRun(notePath);
    results.push(r);
    console.log(
      `  run ${run}: ${r.frames} frames, view moved ${r.moved.toFixed(0)} px; drawn layer: least ${(r.leastDrawn * 100).toFixed(0)} % of the view, ${r.halfBlank} frames less than half drawn, longest stretch with a blank part ${r.anyBlankMs.toFixed(0)} ms; text area: ${r.heldHalfBlank} frames less than half held, longest ${r.heldBlankMs.toFixed(0)} ms`,
    );
  }
  const pick = (key) => median(results.map((r) => r[key]));
  console.log(
    `medians: least drawn ${(pick('leastDrawn') * 100).toFixed(0)} % of the view, ${pick('halfBlank')} frames less than half drawn, longest stretch with a blank part ${pick('anyBlankMs').toFixed(0)} ms (target: no more than one frame)`,
  );
} finally {
  rmSync(folder, { recursive: true, force: true });
}
