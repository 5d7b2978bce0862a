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
//    machine), and an early end would time its loading screen;
//  - PSS of the whole process tree PSS_DELAY_MS after the screen settled.
//
// The framebuffer is Xvfb's own, mapped to a file (scripts/bench starts Xvfb with -fbdir and names
// the file in QUILLMERE_FRAMEBUFFER), so reading a frame costs a file read and no screenshot tool.
// Every run starts a fresh process with a private HOME, as launch.mjs does. The peers show no
// first-run dialog; this program shows its welcome once, so its HOME is a copy of one it has
// already started in: what a returning user launches, like the peers on every run.
//
// Run through scripts/bench with PEERS=1 (make bench PEERS=1), which installs the peers from
// Debian when they are missing. BENCH_RUNS (default 5) sets the runs per program and note;
// BENCH_QUIET_MS (default 20000) the quiet stretch that ends a run; BENCH_FRAMES names a folder to
// keep every frame that counted as a change in, as PNG, to see what a program painted when.
import { spawn, spawnSync } from 'node:child_process';
import { deflateSync } from 'node:zlib';
import {
  closeSync,
  cpSync,
  fstatSync,
  mkdtempSync,
  openSync,
  readSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { App, envOf, makeHome } from '../../tests/e2e/app.mjs';
import { noteOfBytes } from '../lib/notes.mjs';
import { treePssMiB } from '../lib/processTree.mjs';
import { startSessionBus } from '../lib/sessionBus.mjs';
import { median } from '../lib/webdriver.mjs';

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
if (!binary || !framebufferFile)
  throw new Error('run the side-by-side benchmark through scripts/bench with PEERS=1');

const programs = [
  { name: 'Quillmere', command: binary, profile: await usedProfile() },
  { name: 'ghostwriter', command: 'ghostwriter' },
  { name: 'apostrophe', command: 'apostrophe' },
];
const peers = programs.slice(1);

/** The configuration and data folders of a home this program has started in once. */
async function usedProfile() {
  const home = makeHome();
  const app = await App.launch({ home });
  await app.quit({ keepHome: true });
  process.on('exit', () => rmSync(home.root, { recursive: true, force: true }));
  return { config: home.XDG_CONFIG_HOME, data: home.XDG_DATA_HOME };
}

/** Why a peer cannot be measured here, or null when it can. */
function missing(command) {
  const found = spawnSync('sh', ['-c', 'command -v "$1"', 'sh', command], { encoding: 'utf8' });
  return found.status === 0 ? null : `${command} is not installed`;
}

/** Frames of Xvfb's screen, read straight from its mapped framebuffer file. */
class Framebuffer {
  constructor(file) {
    this.fd = openSync(file, 'r');
    this.size = fstatSync(this.fd).size;
  }

  grab() {
    const frame = Buffer.allocUnsafe(this.size);
    readSync(this.fd, frame, 0, this.size, 0);
    return new Uint32Array(frame.buffer, frame.byteOffset, this.size >> 2);
  }

  close() {
    closeSync(this.fd);
  }
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** An XWD frame of Xvfb's 32-bit screen as PNG bytes (for looking at, not for measuring). */
function framePng(frame) {
  const bytes = Buffer.from(frame.buffer, frame.byteOffset, frame.byteLength);
  const header = bytes.readUInt32BE(0);
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  const stride = bytes.readUInt32BE(48);
  const start = header + bytes.readUInt32BE(76) * 12;
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const from = start + y * stride + x * 4;
      const to = y * (width * 3 + 1) + 1 + x * 3;
      raw[to] = bytes[from + 2];
      raw[to + 1] = bytes[from + 1];
      raw[to + 2] = bytes[from];
    }
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) n++;
  return n;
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
  if (program.profile) {
    cpSync(program.profile.config, env.XDG_CONFIG_HOME, { recursive: true });
    cpSync(program.profile.data, env.XDG_DATA_HOME, { recursive: true });
  }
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
    // The tree's PSS PSS_DELAY_MS into the current quiet stretch; the last one is the settled
    // screen's.
    let pss = null;
    for (;;) {
      const now = Date.now();
      const frame = screen.grab();
      if (firstPaint === null && differing(frame, empty) > pixels * FIRST_PAINT_SHARE) firstPaint = now;
      if (firstStill === null && lastChange !== null && now - lastChange >= STILL_MS) firstStill = lastChange;
      if (differing(frame, previous) > pixels * CHANGE_SHARE) {
        lastChange = now;
        pss = null;
        if (framesDir)
          writeFileSync(
            join(framesDir, `${program.name}-${label.replace(' ', '')}-${now - spawned}.png`),
            framePng(frame),
          );
      }
      previous = frame;
      if (child.exitCode !== null || child.signalCode !== null)
        throw new Error(`ended (${child.exitCode ?? child.signalCode}) before its screen settled`);
      if (pss === null && lastChange !== null && now - lastChange >= PSS_DELAY_MS)
        pss = treePssMiB(child.pid);
      if (lastChange !== null && now - lastChange >= QUIET_MS) break;
      if (now - spawned > CAP_MS) throw new Error(`its screen did not settle within ${CAP_MS} ms`);
      await sleep(5);
    }
    return {
      firstPaint: firstPaint - spawned,
      firstStill: (firstStill ?? lastChange) - spawned,
      settled: lastChange - spawned,
      pss,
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

const notes = [
  { label: '2 KB', note: noteOfBytes(2048) },
  { label: '1 MB', note: noteOfBytes(1 << 20) },
];
const unavailable = new Map(programs.map((p) => [p.name, missing(p.command)]));
for (const [name, why] of unavailable) if (why) console.log(`${name} is not measured: ${why}`);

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
          `  run ${run} ${program.name}: first paint ${r.firstPaint} ms, first still screen ${r.firstStill} ms, settled ${r.settled} ms, PSS ${r.pss.toFixed(1)} MiB`,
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
  { title: 'launch -> first still screen', key: 'firstStill', unit: 'ms', digits: 0 },
  { title: 'launch -> screen settled', key: 'settled', unit: 'ms', digits: 0 },
  { title: `PSS of the tree ${PSS_DELAY_MS / 1000} s after`, key: 'pss', unit: 'MiB', digits: 1 },
];
const figure = (name, label, key) => {
  const runs = results.get(`${name}|${label}`);
  return runs?.length ? median(runs.map((r) => r[key])) : null;
};
console.log(`\nmedians of ${RUNS} runs; ratio = Quillmere / best peer (below 1 is ahead)`);
console.log(`| row | ${programs.map((p) => p.name).join(' | ')} | ratio to best peer |`);
console.log(`|---|${programs.map(() => '---|').join('')}---|`);
for (const { label } of notes) {
  for (const { title, key, unit, digits } of rows) {
    const cells = programs.map((p) => {
      const value = figure(p.name, label, key);
      if (value !== null) return `${value.toFixed(digits)} ${unit}`;
      return unavailable.get(p.name) ? 'not installed' : 'failed';
    });
    const ours = figure(programs[0].name, label, key);
    const best = Math.min(...peers.map((p) => figure(p.name, label, key) ?? Infinity));
    const ratio = ours !== null && Number.isFinite(best) ? (ours / best).toFixed(2) : 'n/a';
    console.log(`| ${title}, ${label} | ${cells.join(' | ')} | ${ratio} |`);
  }
}
for (const [key, message] of failures) console.log(`\nlast failure of ${key.replace('|', ', ')}: ${message}`);
