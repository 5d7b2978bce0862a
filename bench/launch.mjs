// Start-up and memory of the real program, each run a fresh process with a private HOME (so no
// cache of an earlier run helps it) that holds only the page storage of a program past its
// welcome, as a returning user's does, with a note named on the command line:
//  1. launch -> editor text painted: from the moment the process is spawned to the end of the
//     first animation frame after both the text area and the highlighted line layer hold the
//     note's first line;
//  2. memory: PSS of the whole process tree (the program, WebKit's web and network processes and
//     the sandbox around them) once the page has been quiet for a while;
//  3. on the large notes, a burst of 100 real key presses: how long after the last key the page
//     is idle (a 0-delay timer answers within a frame and keeps doing so), and its longest stall;
//  4. on the large notes, memory after typing: 260 more keys (360 typed in all), then the PSS of
//     the tree once the page is quiet again and 10 s later, against the PSS at rest of item 2.
//
// The program is started directly, as a user starts it, not through WebDriver: under automation
// it makes its window only when the session asks, which would put the driver's handshake into
// the start-up. A small GTK module (bench/lib/page_probe.cpp, built here) adds a script to the
// page at document start and writes the script's messages to a file.
//
// Clocks: Node stamps the spawn with Date.now(); the page stamps its events with
// performance.timeOrigin + performance.now(). Both are the machine's wall clock in milliseconds,
// so their difference is the time from spawn to the page's event (to within a millisecond of
// timer coarsening).
//
// Run through scripts/bench (it starts the display): scripts/bench build bench/launch.mjs
// BENCH_RUNS (default 7) sets the runs per note; BENCH_KEY_DELAY (default 10) the milliseconds
// between the keys of the burst; BENCH_BURST=0 measures only start-up and memory at rest;
// BENCH_NOTES picks notes by label ("1 MB"); BENCH_PREVIEW=hidden hides the preview once the note
// is painted, before the memory at rest is taken, so the typing's memory is seen without it;
// BENCH_PAUSES=1 types the keys after the burst in runs of 26 with 1.5 s pauses.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { envOf, makeHome, seedSeenWelcome } from '../tests/e2e/app.mjs';
import { generateNote, noteOfBytes } from './lib/notes.mjs';
import { pssOfTree, pssPartsMiB, treeAnonMiB } from './lib/processTree.mjs';
import { startSessionBus } from './lib/sessionBus.mjs';
import { median } from './lib/webdriver.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const KEY_DELAY = Number(process.env.BENCH_KEY_DELAY ?? 10);
const BURST_KEYS = 100;
const TYPED_KEYS = 360;
const LATER_MS = 10_000;
const HIDE_PREVIEW = process.env.BENCH_PREVIEW === 'hidden';
const WEB_PROCESS = 'WebKitWebProces';
// Typed in pauses, the keys after the burst end in a preview conversion every run of keys: what
// the preview keeps per version of the note then shows in the memory after typing.
const TYPE_IN_PAUSES = process.env.BENCH_PAUSES === '1';
const PAUSED_RUN = 26;
const PAUSE_MS = 1_500;
const binary = process.env.QUILLMERE_BINARY;
if (!binary || !process.env.DISPLAY) throw new Error('run the benchmarks through scripts/bench');
const here = fileURLToPath(new URL('.', import.meta.url));
const artifacts = process.env.QUILLMERE_E2E_ARTIFACTS ?? tmpdir();

/** Builds the probe module next to the other benchmark artefacts. */
function buildProbe() {
  const out = join(artifacts, 'page_probe.so');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  execFileSync('g++', [
    '-std=c++20',
    '-O2',
    '-Wall',
    '-Wextra',
    '-Werror',
    '-shared',
    '-fPIC',
    join(here, 'lib/page_probe.cpp'),
    ...flags,
    '-o',
    out,
  ]);
  return out;
}

// The page side of the probe. It runs before the page's own scripts, watches the editor without
// touching it until the note is painted, then focuses the text area at its start for the burst.
function probeScript(config) {
  return `(() => {
  const config = ${JSON.stringify(config)};
  const FRAME_MS = 1000 / 60;
  const wall = () => performance.timeOrigin + performance.now();
  const post = (message) => window.webkit.messageHandlers.benchProbe.postMessage(message);
  const area = () => document.querySelector('[data-testid="editor-textarea"]');
  const layer = () => document.querySelector('[data-testid="editor-highlight"]');

  const holdsFirstLine = () => {
    const a = area();
    const l = layer();
    return !!a && !!l && a.value.startsWith(config.firstLine) && l.textContent.startsWith(config.firstLine);
  };

  // Calls back once the page has had no task longer than a frame for quietMs, sampling with a
  // timer every periodMs; a timer that runs more than a frame late marks a busy stretch.
  // Keys handled within a frame each leave the timer on time, so a quiet stretch could start
  // before the last key of a burst; it counts from no earlier than the last key the page saw.
  let lastKeyNow = -Infinity;
  const whenQuiet = (periodMs, quietMs, capMs, done) => {
    const start = performance.now();
    let due = start + periodMs;
    let quietFrom = null;
    let maxStall = 0;
    const tick = () => {
      const now = performance.now();
      const late = now - due;
      if (late > FRAME_MS) {
        quietFrom = null;
        maxStall = Math.max(maxStall, late);
      } else if (quietFrom === null || quietFrom < lastKeyNow) quietFrom = now;
      if ((quietFrom !== null && now - quietFrom >= quietMs) || now - start > capMs) {
        done({ quietFrom: quietFrom === null ? null : performance.timeOrigin + quietFrom, maxStall });
        return;
      }
      due = performance.now() + periodMs;
      setTimeout(tick, periodMs);
    };
    setTimeout(tick, periodMs);
  };

  const measures = () =>
    performance.getEntriesByType('measure').map((m) => [m.name, Math.round(performance.timeOrigin + m.startTime), Math.round(m.duration)]);
  post({ type: 'start', timeOrigin: performance.timeOrigin, at: wall() });
  document.addEventListener('DOMContentLoaded', () => post({ type: 'dom', at: wall() }));

  // Where the page's part of the start-up goes: the document's arrival, the end of the scripts'
  // run (DOMContentLoaded waits for module scripts) and React's first commit into #root. WebKit
  // keeps no resource timing for the program's own scheme, so the scripts' arrival is not seen.
  let firstCommit = null;
  const loadSteps = () => {
    const nav = performance.getEntriesByType('navigation')[0];
    const at = (t) => (t ? Math.round(performance.timeOrigin + t) : null);
    return {
      documentArrived: at(nav?.responseEnd),
      scriptsRun: at(nav?.domContentLoadedEventStart),
      firstCommit,
    };
  };

  let seen = false;
  const observer = new MutationObserver(() => {
    if (firstCommit === null && document.getElementById('root')?.firstChild) firstCommit = wall();
    if (seen || !holdsFirstLine()) return;
    seen = true;
    observer.disconnect();
    const held = wall();
    // The frame after the change is drawn once its rendering update is over: a task queued from
    // its animation frame callback runs after that.
    requestAnimationFrame(() =>
      setTimeout(() => {
        post({ type: 'painted', held, at: wall(), steps: loadSteps() });
        // With the preview hidden, what the typing costs without the preview pipeline shows.
        if (config.hidePreview) document.querySelector('[data-testid="toolbar-preview"]').click();
        const a = area();
        a.focus();
        a.setSelectionRange(0, 0);
        whenQuiet(50, config.quietMs, 60000, (r) => post({ type: 'idle', at: wall(), measures: measures(), ...r }));
      }, 0),
    );
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });

  let keys = 0;
  let lastKey = 0;
  document.addEventListener(
    'keydown',
    () => {
      keys += 1;
      lastKey = wall();
      lastKeyNow = performance.now();
      if (keys !== 1) return;
      // From the first key on, a 0-delay timer chain: during the burst it finds the stalls, after
      // the last key the moment the page stays idle.
      whenQuiet(0, config.quietMs, 60000, (r) => {
        const text = area() ? area().value : '';
        post({ type: 'burst', keys, lastKey, typedOk: text.startsWith(config.typed), at: wall(), measures: measures(), ...r });
      });
    },
    true,
  );
  document.addEventListener(
    'keydown',
    () => {
      if (keys !== config.typed.length + 1) return;
      // The keys after the burst: once they are all in and the page is quiet, memory is measured.
      whenQuiet(50, config.quietMs, 60000, (r) => post({ type: 'typed', keys, at: wall(), ...r }));
    },
    true,
  );
})();`;
}

class Probe {
  constructor(file) {
    this.file = file;
  }

  messages() {
    if (!existsSync(this.file)) return [];
    return readFileSync(this.file, 'utf8')
      .split('\n')
      .filter(Boolean)
      .map((line) => JSON.parse(line));
  }

  async waitFor(type, child, timeout) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const found = this.messages().find((m) => m.message?.type === type);
      if (found) return found.message;
      if (child.exitCode !== null || child.signalCode !== null)
        throw new Error(`the program ended (${child.exitCode ?? child.signalCode}) before "${type}"`);
      if (Date.now() > deadline) throw new Error(`no "${type}" from the page within ${timeout} ms`);
      await new Promise((r) => setTimeout(r, 10));
    }
  }
}

function run(cmd, args) {
  const r = spawnSync(cmd, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${cmd} ${args.join(' ')}: ${r.stderr || r.status}`);
  return r.stdout.trim();
}

/** Types `text` into the program's window with real key presses; returns when the last is sent. */
async function typeBurst(pid, text) {
  const window = run('xdotool', ['search', '--sync', '--onlyvisible', '--pid', String(pid)]).split('\n')[0];
  run('xdotool', ['windowfocus', '--sync', window]);
  await new Promise((resolve, reject) => {
    const typing = spawn('xdotool', ['type', '--delay', String(KEY_DELAY), '--', text], { stdio: 'ignore' });
    typing.on('error', reject);
    typing.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`xdotool type: ${code}`))));
  });
  return Date.now();
}

async function oneRun(probeModule, note, { burst }) {
  const home = makeHome();
  // A returning user's page storage: on a first start the welcome dialog covers the editor, and
  // every key would repaint the editor under its translucent backdrop and shadow.
  await seedSeenWelcome(home);
  const root = home.root;
  const env = { ...process.env };
  // A user's session does not carry this switch; the program's own choice is what is measured.
  if (!process.env.BENCH_KEEP_COMPOSITING_SWITCH) delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  Object.assign(env, {
    ...envOf(home),
    GTK_MODULES: probeModule,
    QUILLMERE_PROBE_SCRIPT: join(root, 'probe.js'),
    QUILLMERE_PROBE_OUT: join(root, 'probe.jsonl'),
  });
  const typed = 'a burst of fast typing '.repeat(5).slice(0, BURST_KEYS);
  const more = 'and more typing. '.repeat(20).slice(0, TYPED_KEYS - BURST_KEYS);
  const notePath = join(root, 'note.md');
  writeFileSync(notePath, note);
  writeFileSync(
    env.QUILLMERE_PROBE_SCRIPT,
    probeScript({
      firstLine: note.slice(0, note.indexOf('\n')),
      typed,
      quietMs: 3000,
      hidePreview: HIDE_PREVIEW,
    }),
  );

  const probe = new Probe(env.QUILLMERE_PROBE_OUT);
  let stderr = '';
  const spawned = Date.now();
  const child = spawn(binary, [notePath], { env, detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderr.on('data', (d) => (stderr += d));
  try {
    const start = await probe.waitFor('start', child, 30000);
    const painted = await probe.waitFor('painted', child, 60000);
    await probe.waitFor('idle', child, 90000);
    const pss = pssOfTree(child.pid);
    const anon = treeAnonMiB(child.pid);
    const webParts = pssPartsMiB(child.pid, WEB_PROCESS);
    const gtkInit = await probe.waitFor('gtk-init', child, 0);
    const view = await probe.waitFor('view', child, 0);
    const idle = await probe.waitFor('idle', child, 0);
    const result = {
      measures: idle.measures.map(([name, start, duration]) => ({ name, start: start - spawned, duration })),
      gtkInit: gtkInit.at - spawned,
      view: view.at - spawned,
      navigation: start.timeOrigin - spawned,
      held: painted.held - spawned,
      documentArrived: painted.steps.documentArrived - spawned,
      scriptsRun: painted.steps.scriptsRun - spawned,
      firstCommit: painted.steps.firstCommit - spawned,
      painted: painted.at - spawned,
      pss: Object.values(pss).reduce((a, b) => a + b, 0) / 1024,
      pssByProcess: pss,
      anon,
      webParts: [webParts],
    };
    if (burst) {
      const lastSent = await typeBurst(child.pid, typed);
      const r = await probe.waitFor('burst', child, 90000);
      if (r.keys !== BURST_KEYS || !r.typedOk)
        throw new Error(
          `the burst arrived incomplete: ${r.keys} keys, text ${r.typedOk ? 'intact' : 'wrong'}`,
        );
      result.idleAfterBurst = r.quietFrom === null ? Infinity : r.quietFrom - lastSent;
      // How far the page's handling of the keys lags behind their sending.
      result.lastKeySeen = r.lastKey - lastSent;
      result.maxStall = r.maxStall;
      result.burstMeasures = r.measures
        .slice(idle.measures.length)
        .map(([name, start, duration]) => ({ name, start: start - lastSent, duration }));
      if (!TYPE_IN_PAUSES) await typeBurst(child.pid, more);
      else
        for (let at = 0; at < more.length; at += PAUSED_RUN) {
          await typeBurst(child.pid, more.slice(at, at + PAUSED_RUN));
          await new Promise((r) => setTimeout(r, PAUSE_MS));
        }
      const afterTyping = await probe.waitFor('typed', child, 90000);
      // Under load xdotool now and then loses a key of a long run; the memory figure stands, the
      // count is printed with it.
      result.typedKeys = afterTyping.keys;
      result.pssTypedByProcess = pssOfTree(child.pid);
      result.pssTyped = Object.values(result.pssTypedByProcess).reduce((a, b) => a + b, 0) / 1024;
      result.pssGrowth = (result.pssTyped / result.pss - 1) * 100;
      result.anonGrowth = (treeAnonMiB(child.pid) / result.anon - 1) * 100;
      result.webParts.push(pssPartsMiB(child.pid, WEB_PROCESS));
      // Garbage of the typing that the engine has not collected or returned yet shows in the
      // first figure; a second one, later, tells it from memory that stays.
      await new Promise((r) => setTimeout(r, LATER_MS));
      result.pssLaterByProcess = pssOfTree(child.pid);
      result.pssLater = Object.values(result.pssLaterByProcess).reduce((a, b) => a + b, 0) / 1024;
      result.pssLaterGrowth = (result.pssLater / result.pss - 1) * 100;
      result.anonLaterGrowth = (treeAnonMiB(child.pid) / result.anon - 1) * 100;
      result.webParts.push(pssPartsMiB(child.pid, WEB_PROCESS));
      result.webAnonLaterGrowth = (result.webParts[2].anon / result.webParts[0].anon - 1) * 100;
    }
    return result;
  } catch (e) {
    throw new Error(`${e.message}${stderr ? `\nprogram stderr:\n${stderr}` : ''}`);
  } finally {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Already gone.
    }
    await new Promise((r) =>
      child.exitCode !== null || child.signalCode !== null ? r() : child.on('exit', r),
    );
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

// The page's own performance measures, as "name at start for duration" from the spawn.
const breakdown = (measures) =>
  measures.length === 0
    ? 'no page measures'
    : measures
        .map((m) => `${m.name.replace(/^quillmere:/, '')} at ${m.start} for ${m.duration} ms`)
        .join(', ');

// The processes that hold real memory (the sandbox's helpers hold almost none), at rest, after
// typing and later, in MiB: which process grows with the typing.
const byProcessGrowth = (r) =>
  Object.keys(r.pssByProcess)
    .filter((key) => r.pssByProcess[key] > 10 * 1024)
    .map((key) => {
      const mib = (table) => ((table[key] ?? 0) / 1024).toFixed(1);
      return `${key.replace(/ \d+$/, '')} ${mib(r.pssByProcess)} / ${mib(r.pssTypedByProcess)} / ${mib(r.pssLaterByProcess)}`;
    })
    .join(', ');

const spread = (values, digits = 0) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${median(sorted).toFixed(digits)} (${sorted[0].toFixed(digits)}-${sorted[sorted.length - 1].toFixed(digits)})`;
};

const notes = [
  { label: '2 KB', note: noteOfBytes(2048), paintTarget: 600, pssTarget: 200, burst: false },
  {
    label: '20,000 lines',
    note: generateNote({ lines: 20_000 }),
    paintTarget: 750,
    pssTarget: 300,
    burst: true,
  },
  { label: '1 MB', note: noteOfBytes(1 << 20), paintTarget: 750, pssTarget: 300, burst: true },
];
const only = process.env.BENCH_NOTES?.split(',');
const withBurst = process.env.BENCH_BURST !== '0';

const probeModule = buildProbe();
const busHome = mkdtempSync(join(tmpdir(), 'quillmere-bus-'));
const bus = await startSessionBus(busHome);
process.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
process.on('exit', () => {
  bus.stop();
  rmSync(busHome, { recursive: true, force: true });
});
for (const { label, note, paintTarget, pssTarget, burst } of notes) {
  if (only && !only.includes(label)) continue;
  const lines = note.split('\n').length;
  console.log(`launch: ${label} note (${Buffer.byteLength(note)} bytes, ${lines} lines), ${RUNS} runs`);
  const results = [];
  for (let i = 1; i <= RUNS; i++) {
    const r = await oneRun(probeModule, note, { burst: withBurst && burst });
    results.push(r);
    const burstText =
      r.pssTyped !== undefined
        ? `, burst idle after ${r.idleAfterBurst.toFixed(0)} ms (last key seen by the page after ${r.lastKeySeen.toFixed(0)} ms, longest stall ${r.maxStall.toFixed(0)} ms), PSS after typing ${r.pssTyped.toFixed(1)} MiB (${r.typedKeys} keys arrived), ${r.pssLater.toFixed(1)} MiB ${LATER_MS / 1000} s later\n         after the last key: ${breakdown(r.burstMeasures)}`
        : '';
    const memoryText =
      r.pssTyped !== undefined
        ? `\n         by process at rest / after typing / later: ${byProcessGrowth(r)}\n         web process anonymous ${r.webParts.map((p) => p.anon.toFixed(1)).join(' / ')}, file-backed ${r.webParts.map((p) => p.file.toFixed(1)).join(' / ')} MiB`
        : '';
    console.log(
      `  run ${i}: ${breakdown(r.measures)}\n         GTK ready ${r.gtkInit.toFixed(0)} ms, web view ${r.view.toFixed(0)} ms, navigation ${r.navigation.toFixed(0)} ms, page ${r.documentArrived.toFixed(0)} ms, scripts run ${r.scriptsRun.toFixed(0)} ms, first commit ${r.firstCommit.toFixed(0)} ms, text held ${r.held.toFixed(0)} ms, painted ${r.painted.toFixed(0)} ms, PSS ${r.pss.toFixed(1)} MiB${burstText}${memoryText}`,
    );
  }
  const pick = (key) => results.map((r) => r[key]);
  console.log(`  spawn -> GTK initialised          ${spread(pick('gtkInit'))} ms`);
  console.log(`  spawn -> web view made            ${spread(pick('view'))} ms`);
  console.log(`  spawn -> page navigation starts   ${spread(pick('navigation'))} ms`);
  console.log(`  spawn -> page document arrived    ${spread(pick('documentArrived'))} ms`);
  console.log(`  spawn -> scripts run (DOM ready)  ${spread(pick('scriptsRun'))} ms`);
  console.log(`  spawn -> first React commit       ${spread(pick('firstCommit'))} ms`);
  console.log(`  spawn -> editor text in the page  ${spread(pick('held'))} ms`);
  console.log(
    `  spawn -> editor text painted      ${spread(pick('painted'))} ms (target <= ${paintTarget} ms)`,
  );
  console.log(
    `  PSS of the process tree, idle     ${spread(pick('pss'), 1)} MiB (target <= ${pssTarget} MiB)`,
  );
  const last = results[results.length - 1].pssByProcess;
  console.log(
    `    last run by process: ${Object.entries(last)
      .map(([name, kib]) => `${name.replace(/ \d+$/, '')} ${(kib / 1024).toFixed(1)}`)
      .join(', ')} MiB`,
  );
  if (withBurst && burst) {
    console.log(
      `  ${BURST_KEYS} keys (${KEY_DELAY} ms apart) -> idle ${spread(pick('idleAfterBurst'))} ms after the last key (target <= 1000 ms)`,
    );
    console.log(`    last key seen by the page ${spread(pick('lastKeySeen'))} ms after it was sent`);
    console.log(`    longest stall during and after the burst ${spread(pick('maxStall'))} ms`);
    console.log(
      `  PSS after typing ${TYPED_KEYS} characters  ${spread(pick('pssTyped'), 1)} MiB, ${spread(pick('pssGrowth'), 1)} % above rest (target <= 10 %)`,
    );
    console.log(
      `    ${LATER_MS / 1000} s later                      ${spread(pick('pssLater'), 1)} MiB, ${spread(pick('pssLaterGrowth'), 1)} % above rest`,
    );
    console.log(
      `    anonymous memory (the heaps, without shared library pages) ${spread(pick('anon'), 1)} MiB at rest, ${spread(pick('anonGrowth'), 1)} % above after typing, ${spread(pick('anonLaterGrowth'), 1)} % ${LATER_MS / 1000} s later`,
    );
    // The web process alone: its file-backed pages move with what else the machine runs.
    console.log(
      `    the web process's anonymous memory ${LATER_MS / 1000} s later ${spread(pick('webAnonLaterGrowth'), 1)} % above rest`,
    );
  }
}
