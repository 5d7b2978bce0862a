// The base page object of the end-to-end tests: launches the real program through WebKitWebDriver
// with a private HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR, waits for state by polling, calls the
// bridge like the page does and keeps evidence of failures.
//
// Use it through `appTest`, which launches, runs the body and on failure saves a screenshot and
// the page source named after the test in the build folder:
//
//   import { test } from 'node:test';
//   import { appTest } from './app.mjs';
//   test('shows the page', appTest({ args: ['a.md'] }, async (app) => {
//     await app.waitFor(() => app.exists('[data-testid="app-root"]'), 'page shown');
//   }));
//
// Topic page objects live in tests/e2e/pages/<topic>.mjs: small classes or functions that take an
// App and wrap selectors (data-testid) and user steps, e.g. `editor(app).type('text')`.
// tests/e2e/run starts the display and the driver; run single files with
// `tests/e2e/run build/quillmere tests/e2e/<file>.test.mjs`.
import { Builder, By } from 'selenium-webdriver';
import { spawn, spawnSync } from 'node:child_process';
import {
  cpSync,
  mkdtempSync,
  mkdirSync,
  readFileSync,
  renameSync,
  writeFileSync,
  existsSync,
  rmSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const binary = process.env.QUILLMERE_BINARY;
const driverUrl = process.env.QUILLMERE_WEBDRIVER_URL;
const artifacts = process.env.QUILLMERE_E2E_ARTIFACTS ?? tmpdir();
if (!binary || !driverUrl) throw new Error('run the end-to-end tests through tests/e2e/run');

// The name the program gives WebKit for automation; the driver refuses any other.
const BROWSER_NAME = 'Quillmere';

/** A private home for one launch (and any second launch that should meet the first). */
export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), 'quillmere-e2e-'));
  const home = {
    root,
    HOME: root,
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
    XDG_DATA_HOME: join(root, 'data'),
    XDG_CACHE_HOME: join(root, 'cache'),
  };
  for (const dir of [home.XDG_CONFIG_HOME, home.XDG_DATA_HOME, home.XDG_CACHE_HOME]) mkdirSync(dir);
  mkdirSync(home.XDG_RUNTIME_DIR, { mode: 0o700 });
  return home;
}

export const envOf = (home) => ({
  HOME: home.HOME,
  XDG_CONFIG_HOME: home.XDG_CONFIG_HOME,
  XDG_RUNTIME_DIR: home.XDG_RUNTIME_DIR,
  XDG_DATA_HOME: home.XDG_DATA_HOME,
  XDG_CACHE_HOME: home.XDG_CACHE_HOME,
});

/** Polls `condition` until it returns a truthy value, which is returned. */
export async function waitFor(condition, what, { timeout = 10000, interval = 50 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await condition();
      if (value) return value;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

/** Removes a home folder; the program's helper processes may still be writing their caches as
 * they exit, so it retries, and only warns when it cannot. */
function removeHome(root) {
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch (e) {
    console.warn(`left ${root} behind: ${e.message}`);
  }
}

/** Runs the program directly (not through the driver), e.g. as a second launch. */
export async function runProgram(home, args = [], { timeout = 15000, firstStart = false } = {}) {
  if (!firstStart) await seedSeenWelcome(home);
  return new Promise((resolve, reject) => {
    const child = spawn(binary, args, {
      env: { ...process.env, ...envOf(home) },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    child.on('error', reject);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr });
    });
  });
}

// A first start shows the welcome dialog over the welcome document. Tests start from an empty
// tab without it unless they ask for a first start: a new home gets a copy of the page storage of
// one program that has seen the welcome, made once and kept beside the artifacts.
const welcomedDataDir = join(artifacts, 'welcomed-profile-data');

async function seenWelcomeData() {
  if (existsSync(welcomedDataDir)) return welcomedDataDir;
  const home = makeHome();
  const app = await App.launch({ home, firstStart: true });
  await app.script("localStorage.setItem('quillmere-welcomed', 'true')");
  await app.quit({ keepHome: true });
  try {
    renameSync(home.XDG_DATA_HOME, welcomedDataDir);
  } catch (e) {
    if (!existsSync(welcomedDataDir)) throw e;
  }
  removeHome(home.root);
  return welcomedDataDir;
}

/** Gives a home that the program has not used yet the page storage of one past the welcome. */
export async function seedSeenWelcome(home) {
  const pageData = join(home.XDG_DATA_HOME, 'quillmere');
  if (existsSync(pageData)) return;
  cpSync(join(await seenWelcomeData(), 'quillmere'), pageData, { recursive: true });
}

export class App {
  /**
   * `firstStart` keeps a new home's page storage empty, so the welcome dialog shows; `env` adds
   * variables for this launch only (QUILLMERE_TEST_INPUT_METHOD=1 installs the test input method,
   * see src/shell/automation_input_method.cpp); `program` runs another copy of the program file;
   * `launcher`, when given, is an executable started in the program's place with the program's
   * path and arguments after it (for arguments WebDriver's JSON cannot carry, such as file names
   * that are not UTF-8).
   * @param {{args?: string[], home?: ReturnType<typeof makeHome>, firstStart?: boolean, env?: Record<string, string>, program?: string, launcher?: string}} options
   */
  static async launch({
    args = [],
    home = makeHome(),
    firstStart = false,
    env = {},
    program = binary,
    launcher,
  } = {}) {
    if (!firstStart) await seedSeenWelcome(home);
    // The driver starts the program itself; env(1) gives this launch its own folders.
    const envArgs = Object.entries({ ...envOf(home), ...env }).map(([k, v]) => `${k}=${v}`);
    const driver = await new Builder()
      .usingServer(driverUrl)
      .withCapabilities({
        browserName: BROWSER_NAME,
        'webkitgtk:browserOptions': {
          binary: '/usr/bin/env',
          args: [...envArgs, ...(launcher ? [launcher] : []), program, '--automation', ...args],
        },
      })
      .build();
    const app = new App(driver, home);
    await app.waitFor(() => app.script('return document.readyState === "complete"'), 'the page to load');
    return app;
  }

  constructor(driver, home) {
    this.driver = driver;
    this.home = home;
  }

  get logPath() {
    return join(this.home.XDG_CONFIG_HOME, 'Quillmere', 'app.log');
  }

  /** The program's log, one entry per line without the time stamp. */
  log() {
    if (!existsSync(this.logPath)) return [];
    return readFileSync(this.logPath, 'utf8')
      .split('\n')
      .filter(Boolean)
      .map((line) => line.replace(/^\[\d+\] /, ''));
  }

  waitFor(condition, what, options) {
    return waitFor(condition, what, options);
  }

  script(body, ...args) {
    return this.driver.executeScript(body, ...args);
  }

  /** Calls the program through the page's bridge: {ok: true, value} or {ok: false, error}. */
  invoke(command, args = {}) {
    return this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__quillmereBridge.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }),
         (e) => done({ ok: false, error: e instanceof Error ? e.message : String(e) }));`,
      command,
      args,
    );
  }

  async exists(css) {
    return (await this.driver.findElements(By.css(css))).length > 0;
  }

  find(css) {
    return this.driver.findElement(By.css(css));
  }

  async screenshot(name) {
    const file = join(artifacts, `${safeName(name)}.png`);
    writeFileSync(file, await this.driver.takeScreenshot(), 'base64');
    return file;
  }

  /** Keeps a file the program wrote (an exported image) beside the screenshots. */
  saveArtifact(name, bytes) {
    const file = join(artifacts, safeName(name));
    writeFileSync(file, bytes);
    return file;
  }

  async saveEvidence(name) {
    try {
      await this.screenshot(name);
      writeFileSync(join(artifacts, `${safeName(name)}.html`), await this.driver.getPageSource());
    } catch (e) {
      writeFileSync(join(artifacts, `${safeName(name)}.error.txt`), String(e));
    }
  }

  /** Whether the program has ended: its instance lock is free again. */
  programEnded() {
    const lock = join(this.home.XDG_RUNTIME_DIR, 'QuillmerePipe_Mutex');
    return !existsSync(lock) || spawnSync('flock', ['-n', lock, 'true']).status === 0;
  }

  /** Ends the session; `keepHome` keeps the profile for a later launch on the same home. */
  async quit({ keepHome = false } = {}) {
    try {
      await this.driver.quit();
    } catch (e) {
      // Ending the session closes the window like the user's close: the page confirms it, and the
      // window may be gone before the driver looks again (WebKitWebDriver then answers "no such
      // window"). Only a program still running is an error.
      if (!['NoSuchWindowError', 'NoSuchSessionError'].includes(e.name)) throw e;
      await waitFor(() => this.programEnded(), 'the program to end with its session', { timeout: 5000 });
    } finally {
      // The program's helper processes may still be writing their caches as they exit.
      if (!keepHome) removeHome(this.home.root);
    }
  }
}

const safeName = (name) => name.replace(/[^\w.-]+/g, '_').slice(0, 120);

/**
 * A test body that launches the program, runs `body(app, t, setup)` and quits; a failure leaves a
 * screenshot and the page source named after the test. `options` are the launch options, or a
 * function that prepares the test's files when the test starts and returns them together with
 * the launch options; the body receives that object as `setup`.
 */
export function appTest(options, body) {
  return async (t) => {
    const setup = typeof options === 'function' ? options() : options;
    const app = await App.launch(setup);
    try {
      await body(app, t, setup);
    } catch (e) {
      await app.saveEvidence(t.name);
      throw e;
    } finally {
      await app.quit();
    }
  };
}
