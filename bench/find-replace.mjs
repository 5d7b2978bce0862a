// Find and replace in the real program on the generated 1 MB note:
//  1. typing into the search field: each key timed in the page from its key event to the end of
//     the first frame after the bar took in that key's matches, for plain text and for a regular
//     expression (which runs in the search worker);
//  2. "全部替换" of 5,000 matches: from the click to the end of the first frame after the
//     replaced text and its toast are shown; then one Ctrl+Z must bring every match back.
// Prints medians and 95th percentiles in milliseconds.
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build bench/find-replace.mjs
// BENCH_RUNS (default 3) sets the launches.
import { Key } from 'selenium-webdriver';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { findBar } from '../tests/e2e/pages/find.mjs';
import { generateNote } from './lib/notes.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const REPLACEMENTS_PER_RUN = 5;
const PLAIN_QUERIES = ['quick brown', 'lazy dog', 'section 1'];
const REGEX_QUERIES = ['qu[a-z]+k\\s+b', 'ju?mps over', '\\d+ \\| \\d+'];

function percentile(sorted, p) {
  const rank = Math.ceil((p / 100) * sorted.length) - 1;
  return sorted[Math.min(sorted.length - 1, Math.max(0, rank))];
}

const summary = (samples) => {
  const sorted = [...samples].sort((a, b) => a - b);
  return `median ${percentile(sorted, 50).toFixed(1)} ms, p95 ${percentile(sorted, 95).toFixed(1)} ms (${sorted.length} samples)`;
};

// Each key in the search field starts a sample; it ends when the first frame drawn after the
// bar took in that key's matches (its results mark) has finished. Observers hear of a mark only
// later, so frames are followed from the key on and the mark's own time picks the frame.
const INSTALL_PROBE = `
  const field = document.querySelector('[data-find-input]');
  window.__findSamples = [];
  window.__findWork = [];
  let key = null;
  const follow = (sample) => requestAnimationFrame(() => {
    const frameStart = performance.now();
    setTimeout(() => {
      sample.frames.push({ frameStart, done: performance.now() });
      settle(sample);
      if (key === sample) follow(sample);
    }, 0);
  });
  const settle = (sample) => {
    if (sample.mark === null) return;
    const frame = sample.frames.find((f) => f.frameStart > sample.mark);
    if (!frame) return;
    window.__findSamples.push(frame.done - sample.start);
    if (key === sample) key = null;
  };
  field.addEventListener('keydown', (event) => {
    const now = performance.now();
    const start = event.timeStamp > 0 && event.timeStamp <= now && now - event.timeStamp < 1000 ? event.timeStamp : now;
    key = { start, mark: null, frames: [] };
    // The key's own handling (search and render included) ends before a timer set now runs.
    setTimeout(() => window.__findWork.push(performance.now() - now), 0);
    follow(key);
  }, true);
  new PerformanceObserver((list) => {
    const marks = list.getEntriesByName('quillmere-find-results');
    if (!key || !marks.length) return;
    key.mark = marks[marks.length - 1].startTime;
    settle(key);
  }).observe({ entryTypes: ['mark'] });`;

// The replace-all click starts a sample; its toast ends it at the next frame.
const REPLACE_PROBE = `
  window.__replaceSample = null;
  const button = document.querySelector('[data-testid="find-bar"] button[title="替换全部命中"]');
  button.addEventListener('click', () => {
    const from = performance.now();
    const observer = new MutationObserver(() => {
      const toast = document.querySelector('[data-testid="toast"]');
      if (!toast || !toast.textContent.startsWith('已替换')) return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => (window.__replaceSample = performance.now() - from), 0));
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  }, { capture: true, once: true });`;

async function typeQueries(app, bar, queries) {
  const field = app.find('[data-testid="find-input"]');
  for (const query of queries) {
    await field.sendKeys(Key.END, ...Array(20).fill(Key.BACK_SPACE));
    await waitFor(async () => (await bar.status()) === '', 'the field to be empty');
    await app.script('window.__findSamples.length = 0; window.__findWork.length = 0');
    for (let i = 0; i < query.length; i++) {
      await field.sendKeys(query[i]);
      await waitFor(
        async () => (await app.script('return window.__findSamples.length')) > i,
        `the results after key ${i + 1} of "${query}"`,
        { interval: 5, timeout: 20000 },
      );
    }
  }
}

async function oneRun(note) {
  const app = await App.launch();
  try {
    const page = editor(app);
    const bar = findBar(app);
    await page.waitUntilShown();
    await page.paste(note);
    await page.setCaret(0);
    await page.type(Key.chord(Key.CONTROL, 'h'));
    await bar.waitUntilOpen();
    await app.script(INSTALL_PROBE);

    const plain = [];
    const plainWork = [];
    for (const query of PLAIN_QUERIES) {
      await typeQueries(app, bar, [query]);
      plain.push(...(await app.script('return window.__findSamples')));
      plainWork.push(...(await app.script('return window.__findWork')));
    }
    await bar.click('正则表达式');
    const regex = [];
    for (const query of REGEX_QUERIES) {
      await typeQueries(app, bar, [query]);
      regex.push(...(await app.script('return window.__findSamples')));
    }
    await bar.click('正则表达式');

    // "e" occurs far more than 5,000 times: the replacement takes the first 5,000.
    const field = app.find('[data-testid="find-input"]');
    await field.sendKeys(Key.END, ...Array(20).fill(Key.BACK_SPACE), 'e');
    await bar.waitForStatus('1 / 5000');
    await bar.typeReplacement('3');
    const replace = [];
    // The floor: the page's handling of a key in the replacement field, which searches nothing.
    await app.script(`window.__floor = [];
      document.querySelector('[data-testid="replace-input"]').addEventListener('keydown', () => {
        const start = performance.now();
        setTimeout(() => window.__floor.push(performance.now() - start), 0);
      }, true);`);
    await bar.typeReplacement('3 replaced here');
    await waitFor(
      async () => (await app.script('return window.__floor.length')) >= 15,
      'the replacement keys',
    );
    const floor = await app.script('return window.__floor');
    await app.find('[data-testid="replace-input"]').sendKeys(...Array(15).fill(Key.BACK_SPACE));
    const firstLine = await page.highlightedLine(0);
    for (let i = 0; i < REPLACEMENTS_PER_RUN; i++) {
      await app.script(REPLACE_PROBE);
      await bar.click('替换全部命中');
      await waitFor(() => app.script('return window.__replaceSample'), 'the replaced text', {
        timeout: 20000,
      });
      replace.push(await app.script('return window.__replaceSample'));
      await waitFor(
        async () => (await page.highlightedLine(0)) !== firstLine,
        'the first line to be replaced',
      );
      // One undo step brings the text back.
      await page.setCaret(0);
      await page.press([Key.CONTROL, 'z']);
      await waitFor(
        async () => (await page.highlightedLine(0)) === firstLine,
        'one undo step to restore the text',
      );
    }
    return { plain, plainWork, floor, regex, replace };
  } finally {
    await app.quit();
  }
}

// The 1 MB note of the other benchmarks: the generated Markdown grown until it holds a megabyte.
let lines = 20_000;
while (generateNote({ lines }).length < 1_000_000) lines = Math.ceil(lines * 1.05);
const note = generateNote({ lines });
console.log(`note: ${lines} lines, ${(note.length / 1e6).toFixed(2)} M characters`);
const all = { plain: [], plainWork: [], floor: [], regex: [], replace: [] };
for (let run = 1; run <= RUNS; run++) {
  const result = await oneRun(note);
  for (const key of Object.keys(all)) all[key].push(...result[key]);
  console.log(
    `run ${run}: plain key ${summary(result.plain)}; regex key ${summary(result.regex)}; replace all ${summary(result.replace)}`,
  );
}
console.log(`find field key -> results shown, plain text: ${summary(all.plain)} (target: within one frame)`);
console.log(
  `find field key, plain text: the page's handling of the key ${summary(all.plainWork)} (target: <= 16 ms)`,
);
console.log(`  beside a key in the replacement field, which searches nothing: ${summary(all.floor)}`);
console.log(`find field key -> results shown, regular expression: ${summary(all.regex)} (target: <= 100 ms)`);
console.log(
  `"全部替换" of 5,000 matches -> shown: ${summary(all.replace)} (target: <= 150 ms; undone in one step)`,
);
