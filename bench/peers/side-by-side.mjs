// This program next to the Markdown editors a Linux user would pick instead, measured the same
// way from outside, in turn (round robin, so a busy moment of the machine hits every program
// alike), with the 2 KB and the 1 MB notes of bench/launch.mjs:
//  - launch -> window first painted: the first framebuffer that differs from the empty screen in
//    more than FIRST_PAINT_SHARE of its pixels;
//  - launch -> first still screen: the first change of more than CHANGE_SHARE of the pixels that
//    is followed by STILL_MS without such a change: the first screen a user could read. A program
//    that shows an empty window while it loads a long note is still here too, so the next row;
//  - launch -> screen settled: the last such change before the screen stays still for QUIET_MS.
//    Editors paint their text (and a preview, where they show one) and then only blink a caret,
//    which changes far fewer pixels, so this is the moment the note's first screen is complete,
//    first-run dialogs included. Neither row needs knowledge of any program's widgets. QUIET_MS
//    is long because a peer may show nothing but a small spinner for seconds while it loads the
//    1 MB note (ghostwriter painted its text after 7.7 s and its preview 9 s later on a slow
//    machine), and an early end would time its loading screen; for the same reason a screen
//    whose preview area is still empty is not settled before CAP_MS;
//  - PSS of the whole process tree PSS_DELAY_MS after the screen settled.
//
// The framebuffer is Xvfb's own, mapped to a file (scripts/bench starts Xvfb with -fbdir and names
// the file in QUILLMERE_FRAMEBUFFER), so reading a frame costs a file read and no screenshot tool.
//  - launch -> editor text painted, launch -> preview painted: when the area where the program
//    draws its editor's text (or its preview) first held the text it holds once the screen settled
//    (colour that arrives later, such as a code highlighter's, does not count);
// and, after the launches, key -> paint in the middle of the 1 MB note next to the stack's floor
// (keyToPaint.mjs).
// Every run starts a fresh process in a fresh private HOME that holds only what a returning user
// of that program has: the peers show no first-run dialog and get nothing but apostrophe its
// preview turned on (as ours and ghostwriter's show theirs); this program gets the page storage
// of one past its welcome dialog, nothing else (no caches, no desktop entry).
//
// Run through scripts/bench with PEERS=1 (make bench PEERS=1), which installs the peers from
// Debian when they are missing. BENCH_RUNS (default 5) sets the runs per program and note;
// BENCH_QUIET_MS (default 20000) the quiet stretch that ends a run; BENCH_FRAMES names a folder to
// keep every frame that counted as a change in, as PNG, to see what a program painted when.
// To measure a change of this program: QUILLMERE_BINARY_B names a second build, launched in turn
// with the first ("Quillmere B"); BENCH_PROGRAMS picks rows by name ("quillmere,quillmere-b");
// "floor" adds the launch of the bare WebKitGTK text area of the typing row, which shows what the
// stack itself needs to paint text; BENCH_NOTES picks notes by label ("2 KB") and BENCH_TYPING=0
// leaves out the typing rows. Next to the PSS each run reads the tree's PSS were it alone on the
// machine (its pages counted once; run as root), RSS, anonymous and private dirty memory, which do
// not move with other programs mapping the same libraries, as the PSS does on a shared machine;
// BENCH_SMAPS names a folder for each run's memory of every process grouped by mapping.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { envOf, makeHome, seedSeenWelcome } from '../../tests/e2e/app.mjs';
import { Framebuffer, crop, differing, framePng } from '../lib/framebuffer.mjs';
import { noteOfBytes } from '../lib/notes.mjs';
import { buildFloor, floorKeyToPaint, ourKeyToPaint } from './keyToPaint.mjs';
import { smapsReport, treeAlonePssMiB, treeMemoryMiB } from '../lib/processTree.mjs';
import { startSessionBus } from '../lib/sessionBus.mjs';
import { median } from '../lib/webdriver.mjs';

// Key -> paint to a tenth of a millisecond; a median of an even count may add float noise.
const tenth = (ms) => Math.round(ms * 10) / 10;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const FIRST_PAINT_SHARE = 0.005;
const CHANGE_SHARE = 0.001;
const STILL_MS = 500;
const QUIET_MS = Number(process.env.BENCH_QUIET_MS ?? 20_000);
const PSS_DELAY_MS = 5000;
const CAP_MS = 90_000;
const framebufferFile = process.env.QUILLMERE_FRAMEBUFFER;
const framesDir = process.env.BENCH_FRAMES;
const binary = process.env.QUILLMERE_BINARY;
const binaryB = process.env.QUILLMERE_BINARY_B;
const smapsDir = process.env.BENCH_SMAPS;
if (smapsDir) mkdirSync(smapsDir, { recursive: true });
const artifacts = process.env.QUILLMERE_E2E_ARTIFACTS ?? tmpdir();
if (!binary || !framebufferFile)
  throw new Error('run the side-by-side benchmark through scripts/bench with PEERS=1');

// Where each program draws its editor's text and its preview, in screen pixels (there is no
// window manager, so every window sits at the top left at the size it asks for). Read off frames
// kept with BENCH_FRAMES; a program's chrome (menus, toolbars, tabs, status bars) lies outside.
const ourAreas = {
  editor: { x: 80, y: 130, width: 550, height: 640 },
  preview: { x: 650, y: 130, width: 580, height: 640 },
};
const allPrograms = [
  { name: 'Quillmere', command: binary, ours: true, ...ourAreas },
  ...(binaryB ? [{ name: 'Quillmere B', command: binaryB, ours: true, ...ourAreas }] : []),
  {
    name: 'ghostwriter',
    command: 'ghostwriter',
    editor: { x: 165, y: 30, width: 295, height: 435 },
    preview: { x: 485, y: 30, width: 300, height: 435 },
  },
  // Below the header bar, which hides once the text shows, and above the word count. With its
  // preview the window is wider than the screen; what lies beyond is not measured.
  {
    name: 'apostrophe',
    command: 'apostrophe',
    editor: { x: 10, y: 55, width: 640, height: 530 },
    preview: { x: 670, y: 55, width: 600, height: 545 },
    // Its preview is off until the user turns it on; the user compared with is one who has, side
    // by side with the text as in the other programs. scripts/bench keeps GSettings in memory, so
    // the choice goes into a settings file of the run's home.
    prepare(home, env) {
      const dir = join(home.XDG_CONFIG_HOME, 'glib-2.0', 'settings');
      mkdirSync(dir, { recursive: true });
      writeFileSync(
        join(dir, 'keyfile'),
        "[org/gnome/gitlab/somas/Apostrophe]\npreview-active=true\npreview-mode='half-width'\n",
      );
      env.GSETTINGS_BACKEND = 'keyfile';
    },
  },
  // The text area fills the window, inside its padding.
  { name: 'floor', command: null, floor: true, editor: { x: 48, y: 16, width: 600, height: 600 } },
];
const slug = (name) => name.toLowerCase().replace(/\s+/g, '-');
const picked = process.env.BENCH_PROGRAMS?.split(',').map((n) => slug(n.trim()));
const programs = allPrograms.filter((p) => (picked ? picked.includes(slug(p.name)) : !p.floor));
if (!programs.length) throw new Error(`BENCH_PROGRAMS names none of ${allPrograms.map((p) => slug(p.name))}`);
const peers = programs.filter((p) => !p.ours && !p.floor);
const floorProgram = programs.find((p) => p.floor);
if (floorProgram) floorProgram.command = buildFloor(artifacts);

/** Why a peer cannot be measured here, or null when it can. */
function missing(command) {
  const found = spawnSync('sh', ['-c', 'command -v "$1"', 'sh', command], { encoding: 'utf8' });
  return found.status === 0 ? null : `${command} is not installed`;
}

// An area counts as drawn once it holds nearly all the ink (pixels off its background) it holds
// when the screen has settled. Colour that arrives later (a code highlighter, a caret) recolours
// ink that is already there, so it does not move the figure; a half-drawn area lacks ink. Each
// frame's ink is counted against that frame's own background: a program may first fill the area
// with another colour (ghostwriter's preview is white until its text arrives on a dark page, an
// unpainted window is black), and against the settled background such a fill would count as ink
// all over.
const INK_SHARE = 0.9;
// A settled area with less ink than this share of its pixels holds no text yet (a preview still
// loading when the screen went quiet, or just the pointer): it has not been drawn.
const MIN_INK_SHARE = 0.01;

/** The pixels of `pixels` that differ from `background`. */
function ink(pixels, background) {
  let n = 0;
  for (let i = 0; i < pixels.length; i++) if (pixels[i] !== background) n++;
  return n;
}

/** The colour most pixels of `pixels` have. */
function backgroundOf(pixels) {
  const counts = new Map();
  for (let i = 0; i < pixels.length; i += 7) counts.set(pixels[i], (counts.get(pixels[i]) ?? 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1])[0][0];
}

const inkOf = (pixels) => ink(pixels, backgroundOf(pixels));
const areaPixels = (area) => area.width * area.height;

/** When an area was first drawn and stayed so: the time of the first kept crop from which on
 * every kept crop holds at least INK_SHARE of the ink of the final look. */
function areaDone(kept, final) {
  const settled = inkOf(final);
  if (settled < final.length * MIN_INK_SHARE) return null;
  const enough = settled * INK_SHARE;
  let done = null;
  for (let i = kept.length - 1; i >= 0; i--) {
    if (inkOf(kept[i].pixels) < enough) break;
    done = kept[i].time;
  }
  return done;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function oneRun(program, { label, note }) {
  const home = makeHome();
  const root = home.root;
  const env = { ...process.env };
  // A user's session carries neither switch; each program's own choice is what is measured.
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  delete env.QUILLMERE_FRAMEBUFFER;
  Object.assign(env, envOf(home));
  // Chromium's sandbox, inside ghostwriter's preview, refuses to start as root.
  if (process.getuid?.() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = '1';
  // Every program starts in a fresh home holding only what a returning user of it has: for this
  // program the page storage of one past its welcome dialog, for the peers nothing (they show no
  // first-run dialog) but a preview turned on.
  if (program.ours) await seedSeenWelcome(home);
  program.prepare?.(home, env);
  const notePath = join(root, 'note.md');
  writeFileSync(notePath, note);

  const screen = new Framebuffer(framebufferFile);
  const pixels = (screen.size >> 2) - 32;
  const empty = screen.grab();
  let stderr = '';
  const spawned = Date.now();
  const child = spawn(program.command, [notePath], {
    env,
    detached: true,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  child.stderr.on('data', (d) => (stderr = (stderr + d).slice(-2000)));
  try {
    let previous = empty;
    let firstPaint = null;
    let lastChange = null;
    let firstStill = null;
    // The tree's memory PSS_DELAY_MS into the current quiet stretch; the last one is the settled
    // screen's.
    let memory = null;
    // The editor and preview areas of every frame that changed, to find when each was drawn.
    const kept = { editor: [], preview: [] };
    for (;;) {
      const now = Date.now();
      const frame = screen.grab();
      if (firstPaint === null && differing(frame, empty) > pixels * FIRST_PAINT_SHARE) firstPaint = now;
      if (firstStill === null && lastChange !== null && now - lastChange >= STILL_MS) firstStill = lastChange;
      if (differing(frame, previous) > pixels * CHANGE_SHARE) {
        lastChange = now;
        memory = null;
        for (const area of ['editor', 'preview'])
          if (program[area]) kept[area].push({ time: now, pixels: crop(frame, program[area]) });
        if (framesDir)
          writeFileSync(
            join(framesDir, `${program.name}-${label.replace(' ', '')}-${now - spawned}.png`),
            framePng(frame),
          );
      }
      previous = frame;
      if (child.exitCode !== null || child.signalCode !== null)
        throw new Error(`ended (${child.exitCode ?? child.signalCode}) before its screen settled`);
      if (memory === null && lastChange !== null && now - lastChange >= PSS_DELAY_MS) {
        memory = { ...treeMemoryMiB(child.pid), alone: treeAlonePssMiB(child.pid) };
        if (smapsDir)
          writeFileSync(
            join(smapsDir, `${slug(program.name)}-${label.replace(' ', '')}-${spawned}.txt`),
            smapsReport(child.pid),
          );
      }
      // A preview still empty (a placeholder or a small spinner changes too few pixels to count)
      // is not a settled screen while the cap allows: a peer may convert a long note for half a
      // minute.
      if (lastChange !== null && now - lastChange >= QUIET_MS) {
        const previewEmpty =
          program.preview &&
          inkOf(crop(frame, program.preview)) < areaPixels(program.preview) * MIN_INK_SHARE;
        if (!previewEmpty || now - spawned > CAP_MS) break;
      }
      if (now - spawned > CAP_MS) throw new Error(`its screen did not settle within ${CAP_MS} ms`);
      await sleep(5);
    }
    const finalFrame = screen.grab();
    const painted = (area) => {
      if (!program[area]) return null;
      const done = areaDone(kept[area], crop(finalFrame, program[area]));
      return done === null ? null : done - spawned;
    };
    return {
      editorPainted: painted('editor'),
      previewPainted: painted('preview'),
      firstPaint: firstPaint - spawned,
      firstStill: (firstStill ?? lastChange) - spawned,
      settled: lastChange - spawned,
      pss: memory?.pss ?? null,
      rss: memory?.rss ?? null,
      anon: memory?.anon ?? null,
      privateDirty: memory?.privateDirty ?? null,
      alone: memory?.alone ?? null,
    };
  } catch (e) {
    throw new Error(
      `${program.name}: ${e.message}${stderr ? `\n${program.name} stderr (end):\n${stderr}` : ''}`,
    );
  } finally {
    screen.close();
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Already gone.
    }
    if (child.exitCode === null && child.signalCode === null) await new Promise((r) => child.on('exit', r));
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    // The next program starts from an empty screen.
    await sleep(500);
  }
}

const busHome = mkdtempSync(join(tmpdir(), 'quillmere-bus-'));
const bus = await startSessionBus(busHome);
process.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
process.on('exit', () => {
  bus.stop();
  rmSync(busHome, { recursive: true, force: true });
});

const pickedNotes = process.env.BENCH_NOTES?.split(',').map((n) => n.trim());
const notes = [
  { label: '2 KB', note: noteOfBytes(2048) },
  { label: '1 MB', note: noteOfBytes(1 << 20) },
].filter((n) => !pickedNotes || pickedNotes.includes(n.label));
const unavailable = new Map(programs.map((p) => [p.name, missing(p.command)]));
for (const [name, why] of unavailable) if (why) console.log(`${name} is not measured: ${why}`);

/** A paint time for the log: 'not drawn' where the program has the area but it never held text. */
const shown = (ms, area) => (ms !== null ? `${ms} ms` : area ? 'not drawn' : '-');
const results = new Map(); // "program|note" -> runs
const failures = new Map(); // "program|note" -> last error
for (const { label, note } of notes) {
  console.log(`side by side: ${label} note (${Buffer.byteLength(note)} bytes), ${RUNS} runs each`);
  for (let run = 1; run <= RUNS; run++) {
    for (const program of programs) {
      if (unavailable.get(program.name)) continue;
      const key = `${program.name}|${label}`;
      try {
        const r = await oneRun(program, { label, note });
        if (!results.has(key)) results.set(key, []);
        results.get(key).push(r);
        console.log(
          `  run ${run} ${program.name}: first paint ${r.firstPaint} ms, editor text ${shown(r.editorPainted, program.editor)}, preview ${shown(r.previewPainted, program.preview)}, first still screen ${r.firstStill} ms, settled ${r.settled} ms, PSS ${r.pss?.toFixed(1) ?? '-'} MiB (alone ${r.alone?.toFixed(1) ?? '-'}, RSS ${r.rss?.toFixed(1) ?? '-'}, anonymous ${r.anon?.toFixed(1) ?? '-'}, private dirty ${r.privateDirty?.toFixed(1) ?? '-'})`,
        );
      } catch (e) {
        failures.set(key, e.message);
        console.log(`  run ${run} ${e.message}`);
      }
    }
  }
}

const rows = [
  { title: 'launch -> window first painted', key: 'firstPaint', unit: 'ms', digits: 0 },
  { title: 'launch -> editor text painted', key: 'editorPainted', area: 'editor', unit: 'ms', digits: 0 },
  { title: 'launch -> preview painted', key: 'previewPainted', area: 'preview', unit: 'ms', digits: 0 },
  // The floor's overlay scroll bar fades for seconds after its text shows, which these two rows
  // take for painting, so they are not set against the floor.
  { title: 'launch -> first still screen', key: 'firstStill', unit: 'ms', digits: 0, noFloor: true },
  { title: 'launch -> screen settled', key: 'settled', unit: 'ms', digits: 0, noFloor: true },
  { title: `PSS of the tree ${PSS_DELAY_MS / 1000} s after`, key: 'pss', unit: 'MiB', digits: 1 },
  { title: 'PSS of the tree were it alone on the machine', key: 'alone', unit: 'MiB', digits: 1 },
  { title: 'RSS of the tree, same moment', key: 'rss', unit: 'MiB', digits: 1 },
  { title: 'anonymous memory of the tree, same moment', key: 'anon', unit: 'MiB', digits: 1 },
  { title: 'private dirty memory of the tree, same moment', key: 'privateDirty', unit: 'MiB', digits: 1 },
];
const valuesOf = (name, label, key) =>
  results
    .get(`${name}|${label}`)
    ?.map((r) => r[key])
    .filter((v) => v !== null) ?? [];
const figure = (name, label, key) => {
  const values = valuesOf(name, label, key);
  return values.length ? median(values) : null;
};
// Each of this program's builds against the best peer and against the floor (a row the floor
// itself misses is a limit of the stack, not of the program), and a second build against the
// first.
const ours = programs.filter((p) => p.ours);
const ratios = [
  ...(peers.length ? ours.map((p) => ({ title: `${p.name} / best peer`, of: p.name, to: null })) : []),
  ...(floorProgram
    ? ours.map((p) => ({ title: `${p.name} / floor`, of: p.name, to: floorProgram.name }))
    : []),
  ...(ours.length === 2
    ? [{ title: `${ours[1].name} / ${ours[0].name}`, of: ours[1].name, to: ours[0].name }]
    : []),
];
console.log(`
medians (ranges) of ${RUNS} runs; a ratio below 1 is ahead`);
console.log(`| row | ${[...programs.map((p) => p.name), ...ratios.map((r) => r.title)].join(' | ')} |`);
console.log(`|---|${[...programs, ...ratios].map(() => '---|').join('')}`);
for (const { label } of notes) {
  for (const { title, key, area, unit, digits, noFloor } of rows) {
    const cells = programs.map((p) => {
      const values = valuesOf(p.name, label, key);
      if (values.length) {
        const [low, high] = [Math.min(...values), Math.max(...values)].map((v) => v.toFixed(digits));
        return `${median(values).toFixed(digits)} ${unit} (${low}-${high})`;
      }
      // The area exists but never held text before the screen settled.
      if (results.has(`${p.name}|${label}`)) return area && p[area] ? 'not drawn' : '-';
      return unavailable.get(p.name) ? 'not installed' : 'failed';
    });
    for (const { of, to } of ratios) {
      if (noFloor && to === floorProgram?.name) {
        cells.push('n/a');
        continue;
      }
      const value = figure(of, label, key);
      const base = to
        ? figure(to, label, key)
        : Math.min(...peers.map((p) => figure(p.name, label, key) ?? Infinity));
      cells.push(
        value !== null && base !== null && Number.isFinite(base) ? (value / base).toFixed(2) : 'n/a',
      );
    }
    console.log(`| ${title}, ${label} | ${cells.join(' | ')} |`);
  }
}
for (const [key, message] of failures) console.log(`\nlast failure of ${key.replace('|', ', ')}: ${message}`);

// Typing: this program against the stack's floor, in turn, from the same kind of home.
const bigNote = notes.find((n) => n.label === '1 MB')?.note;
if (!bigNote || process.env.BENCH_TYPING === '0') process.exit(0);
const typing = { ours: [], floor: [] };
console.log(`\nkey -> paint, 1 MB note, mid-document, ${RUNS} runs of 20 keys each`);
for (let run = 1; run <= RUNS; run++) {
  for (const [kind, measure] of [
    ['floor', floorKeyToPaint],
    ['ours', ourKeyToPaint],
  ]) {
    try {
      const samples = await measure({ note: bigNote, artifacts });
      typing[kind].push(tenth(median(samples)));
      console.log(
        `  run ${run} ${kind}: median ${tenth(median(samples))} ms (${Math.min(...samples)}-${Math.max(...samples)})`,
      );
    } catch (e) {
      console.log(`  run ${run} ${kind}: ${e.message}`);
    }
  }
}
if (typing.ours.length && typing.floor.length) {
  const ours = tenth(median(typing.ours));
  const floor = tenth(median(typing.floor));
  const range = (xs) => `${Math.min(...xs)}-${Math.max(...xs)}`;
  console.log(`| row | Quillmere | floor (bare WebKitGTK text area) | ratio to floor |`);
  console.log(`|---|---|---|---|`);
  console.log(
    `| key -> editor paint, 1 MB, mid-document | ${ours} ms (${range(typing.ours)}) | ${floor} ms (${range(typing.floor)}) | ${(ours / floor).toFixed(2)} |`,
  );
}
