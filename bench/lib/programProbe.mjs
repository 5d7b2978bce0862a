// Runs the real program as a user starts it (spawned directly with a note on the command line, no
// automation session) and reads what a script at the start of its page reports. The script is
// given to the page by the GTK module bench/lib/page_probe.cpp; each message it posts arrives as
// one JSON line in a file. Page times are wall-clock milliseconds (performance.timeOrigin +
// performance.now()), comparable with Node's Date.now() at the spawn.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const artifacts = process.env.QUILLMERE_E2E_ARTIFACTS ?? tmpdir();
const binary = process.env.QUILLMERE_BINARY;

let probeModule;

/** The probe module, built once per benchmark process next to the other artefacts. */
function probeModulePath() {
  if (probeModule) return probeModule;
  const out = join(artifacts, 'page_probe.so');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  execFileSync('g++', [
    '-std=c++20',
    '-O2',
    '-shared',
    '-fPIC',
    join(here, 'page_probe.cpp'),
    ...flags,
    '-o',
    out,
  ]);
  probeModule = out;
  return out;
}

export class ProbedProgram {
  /**
   * Starts the program on a note file holding `note`, with `script` (page JavaScript that posts
   * through `window.webkit.messageHandlers.benchProbe`) running at the start of its page.
   */
  static start(note, script) {
    if (!binary || !process.env.DISPLAY) throw new Error('run the benchmarks through scripts/bench');
    const root = mkdtempSync(join(tmpdir(), 'quillmere-render-'));
    const env = {
      ...process.env,
      HOME: root,
      XDG_CONFIG_HOME: join(root, 'config'),
      XDG_DATA_HOME: join(root, 'data'),
      XDG_CACHE_HOME: join(root, 'cache'),
      XDG_RUNTIME_DIR: join(root, 'runtime'),
      GTK_MODULES: probeModulePath(),
      QUILLMERE_PROBE_SCRIPT: join(root, 'probe.js'),
      QUILLMERE_PROBE_OUT: join(root, 'probe.jsonl'),
    };
    for (const dir of ['config', 'data', 'cache']) mkdirSync(join(root, dir));
    mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
    const notePath = join(root, 'note.md');
    writeFileSync(notePath, note);
    writeFileSync(env.QUILLMERE_PROBE_SCRIPT, script);
    const spawned = Date.now();
    const child = spawn(binary, [notePath], { env, detached: true, stdio: 'ignore' });
    return new ProbedProgram(child, spawned, root, env.QUILLMERE_PROBE_OUT);
  }

  constructor(child, spawned, root, out) {
    this.child = child;
    this.spawned = spawned;
    this.root = root;
    this.out = out;
  }

  messages() {
    if (!existsSync(this.out)) return [];
    return readFileSync(this.out, 'utf8')
      .split('\n')
      .filter(Boolean)
      .map((line) => JSON.parse(line).message);
  }

  /** The `count`-th message of `type` (counting from 1), once it has arrived. */
  async waitFor(type, { count = 1, timeout = 60000 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const found = this.messages().filter((m) => m?.type === type);
      if (found.length >= count) return found[count - 1];
      if (this.child.exitCode !== null || this.child.signalCode !== null)
        throw new Error(`the program ended before "${type}"`);
      if (Date.now() > deadline) throw new Error(`no "${type}" from the page within ${timeout} ms`);
      await new Promise((r) => setTimeout(r, 10));
    }
  }

  /** Types `text` into the program's window with real key presses. */
  type(text, delay = 10) {
    const run = (args) => {
      const r = spawnSync('xdotool', args, { encoding: 'utf8' });
      if (r.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${r.stderr || r.status}`);
      return r.stdout.trim();
    };
    const window = run(['search', '--sync', '--onlyvisible', '--pid', String(this.child.pid)]).split('\n')[0];
    run(['windowfocus', '--sync', window]);
    run(['type', '--delay', String(delay), '--', text]);
  }

  /** Ends the program (its whole process group) and removes its files. */
  async stop() {
    try {
      process.kill(-this.child.pid, 'SIGTERM');
    } catch {
      // Already gone.
    }
    const ended = () => this.child.exitCode !== null || this.child.signalCode !== null;
    await new Promise((r) => (ended() ? r() : this.child.once('exit', r)));
    rmSync(this.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}
