// Rendering benchmarks:
//  1. conversion of a 100 KB and a 1 MB note by the page's pipeline (marked lexed in pieces, code
//     blocks, sanitiser; no cache), before and after the highlighter has arrived, with marked alone
//     on the whole text as the reference for what the pipeline adds; timed inside WebKit's engine
//     (its plain browser), and marked alone in Node for comparison;
//  2. in the real program, the time from the last key of a short burst at the end of a
//     100,000-character document to the preview showing it drawn (the debounce included);
//  2a. notes of 25 to 200 KB with one tag left open at the top: the HTML the block converter
//     sanitises against the whole text's (at most twice), and the time of both ways;
//  3. in the real program started with the 2 KB and the 1 MB note on its command line, as a user
//     starts it: launch -> the preview's first screen painted, and on the 1 MB note the last key
//     of a short burst at its start -> preview updated and drawn (the 400 ms quiet of long notes
//     included).
//
// Run through scripts/bench (it starts the display and the driver): scripts/bench build bench/render.mjs
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { Marked } from 'marked';
import { performance } from 'node:perf_hooks';
import { build } from 'vite';
import { App, waitFor } from '../tests/e2e/app.mjs';
import { editor } from '../tests/e2e/pages/editor.mjs';
import { preview } from '../tests/e2e/pages/preview.mjs';
import { generateNote } from './lib/notes.mjs';
import { median, miniBrowser } from './lib/webdriver.mjs';
import { ProbedProgram } from './lib/programProbe.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const root = fileURLToPath(new URL('..', import.meta.url));
const ms = (value) => `${value.toFixed(1)} ms`;

/** The generated note grown to at least `bytes` UTF-8 bytes. */
function noteOfBytes(bytes) {
  for (let lines = 100; ; lines += 100) {
    const note = generateNote({ lines });
    if (Buffer.byteLength(note) >= bytes) return note;
  }
}

async function conversion() {
  const work = mkdtempSync(join(tmpdir(), 'quillmere-bench-'));
  try {
    await build({
      configFile: false,
      root,
      logLevel: 'error',
      define: { 'process.env.NODE_ENV': '"production"' },
      build: {
        outDir: work,
        emptyOutDir: false,
        lib: {
          entry: join(root, 'bench/lib/renderPipelineEntry.mjs'),
          formats: ['iife'],
          name: 'renderPipeline',
          fileName: () => 'bench.js',
        },
      },
    });
    writeFileSync(
      join(work, 'index.html'),
      '<!doctype html><meta charset="utf-8"><script src="bench.js"></script>',
    );
    const driver = await miniBrowser();
    try {
      await driver.manage().setTimeouts({ script: 900_000 });
      await driver.get(pathToFileURL(join(work, 'index.html')).href);
      // marked on the whole text is quadratic in WebKit's engine: one run of it on the 1 MB note
      // takes minutes, so it is timed once there (BENCH_REFERENCE=0 skips it).
      const referenceRuns = Number(process.env.BENCH_REFERENCE ?? 1);
      for (const [label, text, reference] of [
        ['100 KB', noteOfBytes(100 * 1024), Math.min(referenceRuns, 1) * 3],
        ['1 MB', noteOfBytes(1 << 20), Math.min(referenceRuns, 1)],
        // Pictures pasted into a note arrive as data addresses of hundreds of KB.
        ['images', generateNote({ lines: 2000, images: 3, imageBytes: 300_000 }), 0],
      ]) {
        const f = await driver.executeAsyncScript(
          'const done = arguments[arguments.length - 1];' +
            'window.renderPipelineBench(arguments[0], arguments[1], arguments[2]).then(done, (e) => done({ error: String(e) }));',
          text,
          RUNS,
          reference,
        );
        if (f.error) throw new Error(f.error);
        const lines = text.split('\n').length;
        const versus = (value) => (f.marked ? `  (${(value / f.marked).toFixed(3)}x marked)` : '');
        console.log(
          `render: ${label} note (${Buffer.byteLength(text)} bytes, ${lines} lines) in WebKit, median of ${RUNS}`,
        );
        if (f.marked)
          console.log(
            `  marked alone, whole text (reference, ${reference} run${reference > 1 ? 's' : ''}) ${ms(f.marked)}`,
          );
        console.log(`  marked as the pipeline runs it  ${ms(f.pieces)}${versus(f.pieces)}`);
        console.log(`  sanitiser alone                ${ms(f.sanitiser)}`);
        for (const [what, p] of [
          ['before highlighter', f.pipeline],
          ['highlighted       ', f.highlighted],
        ]) {
          console.log(`  pipeline, ${what}, first   ${ms(p.cold)}${versus(p.cold)}`);
          console.log(`  pipeline, ${what}, one key ${ms(p.keystroke)}${versus(p.keystroke)}`);
        }
      }
      for (const tag of ['<b>', '<div>', '<object>']) {
        console.log(`render: note with an unclosed ${tag} at the top, in WebKit, median of ${RUNS}`);
        for (const kb of [25, 50, 100, 200]) {
          const text = `Intro with an open ${tag} here.\n\n` + noteOfBytes(kb * 1024);
          const f = await driver.executeScript(
            'return window.openTagBench(arguments[0], arguments[1])',
            text,
            RUNS,
          );
          console.log(
            `  ${String(kb).padStart(3)} KB: sanitised ${f.ratio.toFixed(2)}x the whole text's HTML` +
              ` (at most 2x)${f.ratio > 2 ? ' OVER' : ''}; block ${ms(f.block)}, whole ${ms(f.whole)}`,
          );
        }
      }
    } finally {
      await driver.quit();
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

/** marked alone in Node's engine, for comparison with WebKit's. */
function markedInNode() {
  const text = noteOfBytes(1 << 20);
  const raw = new Marked({ gfm: true, breaks: true });
  raw.parse(text);
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    raw.parse(text);
    times.push(performance.now() - start);
  }
  console.log(`render: marked alone on the 1 MB note in Node ${process.version}: ${ms(median(times))}`);
}

const INSTALL_PROBE = `
  const area = document.querySelector('[data-testid="editor-textarea"]');
  const doc = document.querySelector('[data-testid="rendered-document"]');
  const probe = (window.__previewProbe = { lastKey: 0, expect: '', samples: [] });
  area.addEventListener('keydown', () => { probe.lastKey = performance.now(); }, true);
  new MutationObserver(() => {
    if (!probe.expect || !doc.textContent.trimEnd().endsWith(probe.expect)) return;
    probe.expect = '';
    const start = probe.lastKey;
    requestAnimationFrame(() => setTimeout(() => probe.samples.push(performance.now() - start), 0));
  }).observe(doc, { childList: true, subtree: true, characterData: true });`;

async function keystrokeToPreview() {
  const tail = '\n\nend of note ';
  const body = generateNote({ lines: 4000 }).slice(0, 100_000 - tail.length);
  const note = body + tail;
  const app = await App.launch();
  try {
    await editor(app).waitUntilShown();
    await editor(app).paste(note);
    await waitFor(
      async () => (await preview(app).text()).trimEnd().endsWith('end of note'),
      'the note in the preview',
      {
        timeout: 30000,
      },
    );
    // The text area holds the lines in view: bring the end into view and put the caret there.
    await app.script(
      `const s = document.querySelector('[data-testid="editor-scroll"]'); s.scrollTop = s.scrollHeight;`,
    );
    await waitFor(
      () =>
        app.script(
          'return document.querySelector(\'[data-testid="editor-textarea"]\').value.endsWith(arguments[0])',
          tail,
        ),
      'the end of the note in the text area',
    );
    await app.script(
      `const a = document.querySelector('[data-testid="editor-textarea"]'); a.focus(); a.setSelectionRange(a.value.length, a.value.length);`,
    );
    await app.script(INSTALL_PROBE);
    const area = app.find('[data-testid="editor-textarea"]');
    let typed = 'end of note ';
    for (let i = 0; i < RUNS; i++) {
      // A pause longer than the forced-pass interval, then a burst: only its last key is timed.
      await new Promise((r) => setTimeout(r, 1500));
      const burst = 'words';
      typed += burst;
      await app.script('window.__previewProbe.expect = arguments[0];', typed);
      await area.sendKeys(burst);
      await waitFor(
        async () => (await app.script('return window.__previewProbe.samples.length')) > i,
        `the preview after burst ${i + 1}`,
        { interval: 5 },
      );
    }
    const samples = await app.script('return window.__previewProbe.samples');
    console.log(`render: last key to preview drawn, 100,000-character note, median of ${RUNS} bursts`);
    console.log(
      `  ${ms(median(samples))} (min ${ms(Math.min(...samples))}, max ${ms(Math.max(...samples))})`,
    );
  } finally {
    await app.quit();
  }
}

// The page side of the 1 MB runs: reports when the preview first shows the top of the note (its
// first screen; a long note is laid out only near the viewport, so its end is never in the page
// unless scrolled to), then, for each burst typed at the start of the note, when the preview shows
// it drawn.
function largeNoteProbe(firstMark) {
  return `(() => {
  const wall = () => performance.timeOrigin + performance.now();
  const post = (message) => window.webkit.messageHandlers.benchProbe.postMessage(message);
  const afterPaint = (then) => requestAnimationFrame(() => setTimeout(then, 0));
  const documentShown = () => document.querySelector('[data-testid="rendered-document"]');
  const area = () => document.querySelector('[data-testid="editor-textarea"]');
  let lastKey = 0;
  let expect = '';
  document.addEventListener('keydown', () => { lastKey = wall(); }, true);
  document.addEventListener('input', () => {
    const a = area();
    expect = a.value.slice(0, a.selectionStart);
  }, true);
  const holds = (node) => node.textContent.includes(expect);
  const typed = new MutationObserver((records) => {
    if (!expect || !records.some((r) => [...r.addedNodes].some(holds))) return;
    const key = lastKey;
    expect = '';
    const mutated = wall();
    afterPaint(() => post({ type: 'updated', lastKey: key, mutated, at: wall() }));
  });
  const launch = new MutationObserver(() => {
    const doc = documentShown();
    const first = doc && doc.querySelector('h1, h2, h3, p');
    if (!first || !first.textContent.includes(${JSON.stringify(firstMark)})) return;
    launch.disconnect();
    afterPaint(() => {
      post({ type: 'painted', at: wall() });
      const a = area();
      a.focus();
      a.setSelectionRange(0, 0);
      typed.observe(doc, { childList: true, subtree: true });
    });
  });
  launch.observe(document, { childList: true, subtree: true });
})();`;
}

/** Launches the program with `note` and times its preview's first screen; `bursts` types too. */
async function noteInProgram(label, note, bursts) {
  const firstMark = note.slice(0, note.indexOf('\n')).replace(/^#+ /, '');
  const launches = [];
  const keys = [];
  const drawing = [];
  for (let run = 0; run < Math.min(RUNS, 5); run++) {
    const program = ProbedProgram.start(note, largeNoteProbe(firstMark));
    try {
      const painted = await program.waitFor('painted');
      launches.push(painted.at - program.spawned);
      if (!bursts) continue;
      // Let the highlighter arrive and the note be rendered again with it before typing.
      await new Promise((r) => setTimeout(r, 6000));
      for (let burst = 0; burst < 3; burst++) {
        program.type(`zq${run}${burst}x`);
        const updated = await program.waitFor('updated', { count: burst + 1 });
        keys.push(updated.at - updated.lastKey);
        drawing.push(updated.at - updated.mutated);
        await new Promise((r) => setTimeout(r, 1500));
      }
    } finally {
      await program.stop();
    }
  }
  const spread = (values) => `(min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))})`;
  console.log(`render: ${label} note on the command line (${Buffer.byteLength(note)} bytes), real program`);
  console.log(
    `  launch -> preview's first screen painted, median of ${launches.length}  ${ms(median(launches))} ${spread(launches)}`,
  );
  if (!bursts) return;
  console.log(`  last key -> preview updated, median of ${keys.length}  ${ms(median(keys))} ${spread(keys)}`);
  console.log(`    of which changed document -> drawn  ${ms(median(drawing))} ${spread(drawing)}`);
}

const parts = (process.env.BENCH_PARTS ?? 'node,conversion,keystroke,large').split(',');
if (parts.includes('node')) markedInNode();
if (parts.includes('conversion')) await conversion();
if (parts.includes('keystroke')) await keystrokeToPreview();
if (parts.includes('large')) {
  await noteInProgram('2 KB', noteOfBytes(2048), false);
  await noteInProgram('1 MB', noteOfBytes(1 << 20), true);
}
