// Key -> paint from outside: a key press sent through XTEST, and the time until the X server was
// asked to draw the key into the program's text area (bench/lib/key_damage.cpp, through the DAMAGE
// extension: no polling interval, no frame read and one clock in the measured span). Measured for
// this program typing in the middle of the 1 MB note (preview shown, as a user types) and for the
// stack's floor: a bare GTK window with a WebKitGTK view holding one plain <textarea> of 60 lines
// of the same note and no page script (bench/lib/bare_textarea.cpp), built from the same
// libraries and set up as the program sets up its web view. Both get a home whose GTK settings
// stop the caret blinking, so a blink is never taken for the key's paint, and both are watched
// through an area of the same size around where the keys land.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { App, envOf, makeHome, waitFor } from '../../tests/e2e/app.mjs';
import { caretToLine } from '../lib/editorCaret.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const KEYS = 'abcdefghijklmnopqrst';
// A key arrives at a page that has finished with the one before (the preview converts 400 ms
// after a pause), as when a user types a word now and then; a burst is measured by launch.mjs.
const GAP_MS = 1000;
const FLOOR_LINES = 60;
// Where each text area lies on the screen (no window manager: windows sit at the top left, ours
// centred). The floor's keys land at the start of its text, inside its padding.
const EDITOR_AREA = { x: 80, y: 130, width: 550, height: 640 };
const FLOOR_AREA = { x: 48, y: 16, width: 550, height: 640 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** A home whose GTK settings keep the caret from blinking. */
function stillCaretHome() {
  const home = makeHome();
  mkdirSync(join(home.XDG_CONFIG_HOME, 'gtk-3.0'));
  writeFileSync(
    join(home.XDG_CONFIG_HOME, 'gtk-3.0', 'settings.ini'),
    '[Settings]\ngtk-cursor-blink=false\n',
  );
  return home;
}

const built = new Set();

/** Compiles one of bench/lib's C++ helpers against `packages` into `artifacts`, once a run. */
function buildHelper(artifacts, name, packages) {
  const out = join(artifacts, name);
  if (built.has(out)) return out;
  built.add(out);
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', ...packages], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  execFileSync('g++', ['-std=c++20', '-O2', join(here, `../lib/${name}.cpp`), ...flags, '-o', out]);
  return out;
}

export const buildFloor = (artifacts) => buildHelper(artifacts, 'bare_textarea', ['webkit2gtk-4.1', 'egl']);

/** One long-lived key sender and damage listener; `press(keysym, area)` resolves with the
 * milliseconds from the key's sending to its paint in `area`. */
function startKeySender(artifacts) {
  const child = spawn(buildHelper(artifacts, 'key_damage', ['x11', 'xdamage', 'xtst']), [], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const waiting = [];
  let buffered = '';
  child.stdout.on('data', (data) => {
    buffered += data;
    let newline;
    while ((newline = buffered.indexOf('\n')) >= 0) {
      waiting.shift()?.(buffered.slice(0, newline));
      buffered = buffered.slice(newline + 1);
    }
  });
  return {
    async press(keysym, { x, y, width, height }) {
      const answer = await new Promise((resolve) => {
        waiting.push(resolve);
        child.stdin.write(`${keysym} ${x} ${y} ${width} ${height}\n`);
      });
      if (answer === 'timeout') throw new Error(`key "${keysym}" was not painted`);
      return Number(answer);
    },
    stop: () => child.kill(),
  };
}

function focusWindow(args) {
  const found = spawnSync('xdotool', ['search', '--sync', '--onlyvisible', ...args], { encoding: 'utf8' });
  const window = found.stdout.trim().split('\n')[0];
  if (!window) throw new Error(`no window for xdotool search ${args.join(' ')}`);
  spawnSync('xdotool', ['windowfocus', '--sync', window]);
}

/** Milliseconds from each key's sending to its paint in `area`, to a tenth. */
async function timeKeys(area, sender) {
  const samples = [];
  for (const key of KEYS) {
    await sleep(GAP_MS);
    samples.push(Math.round((await sender.press(key, area)) * 10) / 10);
  }
  return samples;
}

/** This program (or another build of it, `program`), typing in the middle of `note` with the
 * preview shown. */
export async function ourKeyToPaint({ note, program, artifacts }) {
  const home = stillCaretHome();
  const notePath = join(home.root, 'note.md');
  writeFileSync(notePath, note);
  const sender = startKeySender(artifacts);
  const app = await App.launch({ home, args: [notePath], ...(program ? { program } : {}) });
  try {
    await waitFor(
      () => app.script(`return document.querySelector('[data-testid="editor-textarea"]')?.value.length > 0`),
      'the note in the editor',
      { timeout: 60000 },
    );
    await caretToLine(app, Math.floor(note.split('\n').length / 2));
    await sleep(3000);
    focusWindow(['--classname', 'quillmere']);
    return await timeKeys(EDITOR_AREA, sender);
  } finally {
    sender.stop();
    await app.quit();
  }
}

/** The floor: a bare WebKitGTK text area of FLOOR_LINES lines from the middle of `note`. */
export async function floorKeyToPaint({ note, artifacts }) {
  const program = buildFloor(artifacts);
  const home = stillCaretHome();
  const lines = note.split('\n');
  const middle = Math.floor(lines.length / 2);
  const textPath = join(home.root, 'floor.txt');
  writeFileSync(textPath, lines.slice(middle, middle + FLOOR_LINES).join('\n'));
  const env = { ...process.env, ...envOf(home) };
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  const child = spawn(program, [textPath], { env, stdio: 'ignore' });
  const sender = startKeySender(artifacts);
  try {
    focusWindow(['--pid', String(child.pid)]);
    await sleep(3000);
    return await timeKeys(FLOOR_AREA, sender);
  } finally {
    sender.stop();
    child.kill();
    rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}
