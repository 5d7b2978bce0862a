import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { appTest, runProgram } from './app.mjs';

test(
  'the window shows the embedded page under its policy',
  appTest({}, async (app) => {
    assert.equal(await app.driver.getTitle(), 'Quillmere');
    await app.waitFor(() => app.exists('#root > *'), 'React to render into the root');
    const { lang, origin } = await app.script(
      'return { lang: document.documentElement.lang, origin: location.origin };',
    );
    assert.equal(lang, 'zh-CN');
    assert.equal(origin, 'quillmere://localhost');

    // An inline script is what an injected payload would be: the policy must refuse it.
    const outcome = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      document.addEventListener('securitypolicyviolation', (e) =>
        done({ ran: window.__inlineRan === true, directive: e.effectiveDirective }), { once: true });
      const s = document.createElement('script');
      s.textContent = 'window.__inlineRan = true;';
      document.head.appendChild(s);`);
    assert.deepEqual(outcome, { ran: false, directive: 'script-src-elem' });
  }),
);

test(
  'the bridge cannot be replaced and rejects an unknown command with an Error',
  appTest({}, async (app) => {
    const replaced = await app.script(`
      'use strict';
      const before = window.__quillmereBridge;
      try { window.__quillmereBridge = {}; } catch (e) {}
      return window.__quillmereBridge === before && Object.isFrozen(before);`);
    assert.equal(replaced, true);
    const outcome = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__quillmereBridge.invoke('no_such_command', {}).then(
        () => done('resolved'), (e) => done({ isError: e instanceof Error, message: e.message }));`);
    assert.equal(outcome.isError, true);
    // The permission check refuses what it does not grant before anything looks for a handler.
    assert.match(outcome.message, /^Command no_such_command (not allowed by ACL|not found)$/);
  }),
);

test(
  'a call without the run key is dropped unanswered',
  appTest({}, async (app) => {
    const settled = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const sent = window.webkit.messageHandlers.quillmere.postMessage(
        { key: 'guessed', command: 'get_cli_files', args: {} });
      Promise.resolve(sent).then((v) => done('resolved ' + JSON.stringify(v)), (e) => done('rejected ' + e));
      setTimeout(() => done('no answer'), 1500);`);
    // WebKit settles an unanswered message with undefined once the reply is released; what matters
    // is that nothing ran and no answer carries data.
    assert.match(settled, /^(no answer|resolved undefined)$/);
  }),
);

test(
  'a second launch hands its documents to the running window',
  appTest({}, async (app) => {
    await app.script(`
      window.__received = [];
      window.__quillmereBridge.on('open-file-from-instance', (p) => window.__received.push(p));`);
    const second = await runProgram(app.home, ['one.md', 'notes.txt', 'two.MARKDOWN']);
    assert.equal(second.code, 0);
    const received = await app.waitFor(async () => {
      const got = await app.script('return window.__received');
      return got.length >= 2 && got;
    }, 'both documents to arrive');
    // Relative documents arrive anchored at the folder the second launch started in.
    assert.deepEqual(received, [join(process.cwd(), 'one.md'), join(process.cwd(), 'two.MARKDOWN')]);
  }),
);

test(
  'the window opens at 1200 × 800 and keeps its minimum size of 800 × 600',
  appTest({}, async (app) => {
    const window = app.driver.manage().window();
    const opened = await window.getRect();
    assert.deepEqual([opened.width, opened.height], [1200, 800]);
    await window.setRect({ width: 500, height: 400 });
    const shrunk = await app.waitFor(async () => {
      const r = await window.getRect();
      return r.width !== 1200 && r;
    }, 'the window to take its new size');
    assert.deepEqual([shrunk.width, shrunk.height], [800, 600]);
  }),
);

// Without a window manager the X server itself shows what presenting does: the hidden window is
// mapped again and takes the keyboard focus.
test(
  'a second launch, with a document or without, brings a hidden window back to the front',
  appTest({}, async (app) => {
    const xdotool = (...args) =>
      new Promise((resolve) =>
        execFile('xdotool', args, (error, stdout) => resolve(error ? '' : stdout.trim())),
      );
    const title = await app.driver.getTitle();
    const windowId = await app.waitFor(
      () => xdotool('search', '--onlyvisible', '--name', title),
      'the window',
    );
    for (const args of [[], ['again.md']]) {
      await xdotool('windowunmap', '--sync', windowId);
      assert.equal(await xdotool('search', '--onlyvisible', '--name', title), '');
      const second = await runProgram(app.home, args);
      assert.equal(second.code, 0);
      await app.waitFor(
        async () => (await xdotool('search', '--onlyvisible', '--name', title)) === windowId,
        `the window to be shown again after a second launch with ${args.length} documents`,
      );
      await app.waitFor(
        async () => (await xdotool('getwindowfocus')) === windowId,
        'the window to take the focus',
      );
    }
  }),
);
