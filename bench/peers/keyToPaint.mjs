// Key -> paint from outside: a key press sent through XTEST, and the time until the program's
// text area shows it in Xvfb's framebuffer. Measured for this program typing in the middle of the
// 1 MB note (preview shown, as a user types) and for the stack's floor: a bare GTK window with a
// WebKitGTK view holding one plain <textarea> of 60 lines of the same note and no page script
// (bench/lib/bare_textarea.cpp), built from the same libraries. Both get a home whose GTK settings
// stop the caret blinking, so a blink is never taken for the key's paint.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { App, envOf, makeHome, waitFor } from '../../tests/e2e/app.mjs';
import { caretToLine } from '../lib/editorCaret.mjs';
import { crop, differing } from '../lib/framebuffer.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const KEYS = 'abcdefghijklmnopqrst';
// A key arrives at a page that has finished with the one before (the preview converts 400 ms
// after a pause), as when a user types a word now and then; a burst is measured by launch.mjs.
const GAP_MS = 1000;
// More pixels than this changed in the text area: the key's glyph (and the caret's move) is shown.
const CHANGED_PIXELS = 8;
const KEY_TIMEOUT_MS = 5000;
const FLOOR_LINES = 60;
// Where each text area lies on the screen (no window manager: windows sit at the top left).
const EDITOR_AREA = { x: 80, y: 130, width: 550, height: 640 };
const FLOOR_AREA = { x: 0, y: 0, width: 1200, height: 800 };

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

export function buildFloor(artifacts) {
  const out = join(artifacts, 'bare_textarea');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  execFileSync('g++', ['-std=c++20', '-O2', join(here, '../lib/bare_textarea.cpp'), ...flags, '-o', out]);
  return out;
}

/** One long-lived XTEST sender; `send(keysym)` resolves with the time the key left for the server. */
function startKeySender() {
  const child = spawn('python3', [join(here, '../lib/xtest_keys.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const waiting = [];
  let buffered = '';
  child.stdout.on('data', (data) => {
    buffered += data;
    let newline;
    while ((newline = buffered.indexOf('\n')) >= 0) {
      waiting.shift()?.(Number(buffered.slice(0, newline)));
      buffered = buffered.slice(newline + 1);
    }
  });
  return {
    send(keysym) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        child.stdin.write(`${keysym}\n`);
      });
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

/** Milliseconds from each key's sending to the first frame in which `area` shows it. */
async function timeKeys(screen, area, sender) {
  const samples = [];
  for (const key of KEYS) {
    await sleep(GAP_MS);
    const before = crop(screen.grab(), area);
    const sent = sender.send(key);
    const deadline = Date.now() + KEY_TIMEOUT_MS;
    let shown = null;
    while (shown === null && Date.now() < deadline) {
      if (differing(crop(screen.grab(), area), before) > CHANGED_PIXELS) shown = Date.now();
      else await sleep(1);
    }
    if (shown === null) throw new Error(`key "${key}" was not painted within ${KEY_TIMEOUT_MS} ms`);
    samples.push(Math.round(shown - (await sent)));
  }
  return samples;
}

/** This program (or another build of it, `program`), typing in the middle of `note` with the
 * preview shown. */
export async function ourKeyToPaint({ screen, note, program }) {
  const home = stillCaretHome();
  const notePath = join(home.root, 'note.md');
  writeFileSync(notePath, note);
  const sender = startKeySender();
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
    return await timeKeys(screen, EDITOR_AREA, sender);
  } finally {
    sender.stop();
    await app.quit();
  }
}

/** The floor: a bare WebKitGTK text area of FLOOR_LINES lines from the middle of `note`. */
export async function floorKeyToPaint({ screen, note, artifacts }) {
  const program = buildFloor(artifacts);
  const home = stillCaretHome();
  const lines = note.split('\n');
  const middle = Math.floor(lines.length / 2);
  const textPath = join(home.root, 'floor.txt');
  writeFileSync(textPath, lines.slice(middle, middle + FLOOR_LINES).join('\n'));
  const env = { ...process.env, ...envOf(home) };
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  const child = spawn(program, [textPath], { env, stdio: 'ignore' });
  const sender = startKeySender();
  try {
    focusWindow(['--pid', String(child.pid)]);
    await sleep(3000);
    return await timeKeys(screen, FLOOR_AREA, sender);
  } finally {
    sender.stop();
    child.kill();
    rmSync(home.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}
