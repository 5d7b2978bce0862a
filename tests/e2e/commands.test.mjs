// The page's gate to the machine, through the real bridge of the running program: what the
// permission set lets through and refuses, each host command, the close handshake, the file
// dialogs and a relaunch.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, appTest, waitFor } from './app.mjs';
import { documents, documentsFolder, fileDialog, isRunning, requestClose } from './pages/files.mjs';

const ok = (value) => ({ ok: true, value });
const refused = (error) => ({ ok: false, error });

test(
  'the permission set lets the granted calls through and refuses the rest',
  appTest({}, async (app) => {
    const docs = documentsFolder({ 'a.md': '# A\n' });
    const table = [
      // Host commands: all nine are granted (continue_close is covered by the close test).
      ['get_cli_files', {}, ok([])],
      ['read_dir_by_path', { path: docs.dir }, ok([{ name: 'a.md', path: docs['a.md'], children: null }])],
      [
        'read_file_by_path',
        { path: docs['a.md'] },
        ok({ path: docs['a.md'], content: '# A\n', name: 'a.md' }),
      ],
      ['write_file_by_path', { path: join(docs.dir, 'b.html'), content: '<p>b</p>' }, ok(null)],
      ['write_binary_file_by_path', { path: join(docs.dir, 'c.png'), content: [1, 2] }, ok(null)],
      ['register_file_assoc_cmd', {}, ok('注册成功')],
      ['cancel_close', {}, ok(null)],
      // The shell's services the page uses.
      ['app:version', {}, ok('1.0.7')],
      ['fs:read_text_file', { path: docs['a.md'] }, ok('# A\n')],
      ['fs:write_text_file', { path: join(docs.dir, 'd.md'), content: 'd' }, ok(null)],
      ['updater:download_and_install', { rid: 999 }, refused('no update was found with id 999')],
      // Not granted.
      [
        'fs:write_file',
        { path: join(docs.dir, 'e.png'), content: [1] },
        refused('Command fs:write_file not allowed by ACL'),
      ],
      ['window:set_position', { x: 0, y: 0 }, refused('Command window:set_position not allowed by ACL')],
      ['window:close', {}, refused('Command window:close not allowed by ACL')],
      ['Get_cli_files', {}, refused('Command Get_cli_files not allowed by ACL')],
      // Granted, but nothing answers it, or no scope reaches a path.
      ['window:title', {}, refused('plugin window not found')],
      ['app:register_listener', {}, refused('Command register_listener not found')],
      ['fs:exists', { path: docs['a.md'] }, refused(`forbidden path: ${docs['a.md']}`)],
    ];
    for (const [command, args, expected] of table) {
      assert.deepEqual(await app.invoke(command, args), expected, command);
    }
    assert.equal(readFileSync(join(docs.dir, 'b.html'), 'utf8'), '<p>b</p>');
    assert.equal(readFileSync(join(docs.dir, 'd.md'), 'utf8'), 'd');
    assert.equal(existsSync(join(docs.dir, 'e.png')), false);

    // The launch registered the file types in the fresh profile, then the command did it again.
    const classes = join(
      app.home.XDG_CONFIG_HOME,
      'quillmere-registry',
      'HKEY_CURRENT_USER',
      'Software',
      'Classes',
    );
    assert.equal(readFileSync(join(classes, '.md', '@'), 'utf8'), 'Quillmere.Document');
    assert.equal(readFileSync(join(classes, '.markdown', '@Content Type'), 'utf8'), 'text/markdown');
    assert.equal(app.log().filter((line) => line === 'file associations registered successfully').length, 2);
  }),
);

test(
  'each host command through the bridge',
  appTest({ args: ['one.md', 'notes.txt', 'TWO.MD'] }, async (app) => {
    const docs = documentsFolder({ 'bad.md': Buffer.from([0x6f, 0x6b, 0xff]), 'x.png': '' });
    mkdirSync(join(docs.dir, 'sub'));
    writeFileSync(join(docs.dir, 'sub', 'inner.MD'), '');

    // Relative documents come back anchored at the folder the program was launched from.
    const cli = await app.invoke('get_cli_files');
    assert.equal(cli.value.length, 2, JSON.stringify(cli));
    assert.ok(cli.value[0].startsWith('/') && cli.value[0].endsWith('/one.md'), cli.value[0]);
    assert.ok(cli.value[1].startsWith('/') && cli.value[1].endsWith('/TWO.MD'), cli.value[1]);
    assert.deepEqual(await app.invoke('get_cli_files'), cli);

    // As the page receives it, in its member order (the driver's own answers do not keep it).
    const tree = await app.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       window.__quillmereBridge.invoke('read_dir_by_path', { path: arguments[0] }).then((v) => done(JSON.stringify(v)));`,
      docs.dir + '/',
    );
    const nodes = JSON.parse(tree);
    const sub = nodes.find((node) => node.name === 'sub');
    const inner = { name: 'inner.MD', path: join(docs.dir, 'sub', 'inner.MD'), children: null };
    assert.equal(
      JSON.stringify(sub),
      JSON.stringify({ name: 'sub', path: join(docs.dir, 'sub'), children: [inner] }),
    );
    assert.deepEqual(nodes.map((node) => node.name).sort(), ['bad.md', 'sub'], 'the PNG is left out');
    assert.deepEqual(
      await app.invoke('read_dir_by_path', { path: docs['x.png'] }),
      refused(`不是有效目录: ${docs['x.png']}`),
    );

    assert.deepEqual(
      await app.invoke('read_file_by_path', { path: '/no/such/folder/p.png' }),
      refused('不支持的文件类型: /no/such/folder/p.png'),
    );
    // A name whose bytes are not UTF-8 (carried as U+0000 and hex digits) makes an error text
    // that is not either; the call must still fail, with U+FFFD in the text.
    assert.deepEqual(
      await app.invoke('read_file_by_path', { path: '/no/such/folder/caf\u0000e9.md' }),
      refused('file not found: /no/such/folder/caf\uFFFD.md'),
    );
    const bad = await app.invoke('read_file_by_path', { path: docs['bad.md'] });
    assert.equal(bad.ok, false);
    assert.match(bad.error, /^read failed: /);

    const png = join(docs.dir, 'out.png');
    assert.deepEqual(
      await app.invoke('write_binary_file_by_path', { path: png, content: [137, 80, 78, 71] }),
      ok(null),
    );
    assert.deepEqual([...readFileSync(png)], [137, 80, 78, 71]);
    const overflow = join(docs.dir, 'overflow.png');
    assert.deepEqual(
      await app.invoke('write_binary_file_by_path', { path: overflow, content: [1, 256] }),
      refused(
        'invalid argument "content" for command write_binary_file_by_path: expected an array of integers 0 to 255',
      ),
    );
    assert.equal(existsSync(overflow), false);
    assert.deepEqual(
      await app.invoke('write_file_by_path', { path: join(docs.dir, 'none', 'x.md'), content: '' }),
      refused('写入文件失败: No such file or directory (os error 2)'),
    );
  }),
);

test('after frontend_ready every close asks the page once, until continue_close', async (t) => {
  const app = await App.launch();
  try {
    // An unsaved tab keeps the page from confirming on its own; the test answers instead.
    await documents(app).typeAtEnd('unsaved');
    await app.script(`
      window.__closeRequests = 0;
      window.__quillmereBridge.on('close-requested', () => window.__closeRequests++);`);
    assert.deepEqual(await app.invoke('frontend_ready'), ok(null));
    const requests = () => app.script('return window.__closeRequests;');

    for (const expected of [1, 2]) {
      await requestClose(app);
      await waitFor(async () => (await requests()) === expected, `close request ${expected}`);
      assert.equal(await isRunning(app), true);
    }
    assert.deepEqual(await app.invoke('cancel_close'), ok(null));
    await requestClose(app);
    await waitFor(async () => (await requests()) === 3, 'close request 3 after cancel_close');
    assert.equal(await isRunning(app), true);

    // The window goes as soon as the answer is out, too soon for the driver to read it back;
    // that the answer comes first is a host test.
    await app.script("window.__quillmereBridge.invoke('continue_close', {});").catch(() => undefined);
    await waitFor(async () => !(await isRunning(app)), 'the window to close');
  } catch (e) {
    if (await isRunning(app)) await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit().catch(() => undefined);
  }
});

test(
  'the open dialog answers later and the window keeps working meanwhile',
  appTest({}, async (app) => {
    const docs = documentsFolder({ 'pick.md': '' });
    await app.script(`
      window.__picked = undefined;
      window.__quillmereBridge
        .invoke('dialog:open', { multiple: true, filters: [{ name: 'Markdown', extensions: ['md'] }] })
        .then((v) => (window.__picked = { value: v }), (e) => (window.__picked = { error: e.message }));`);
    await fileDialog.find('打开');
    assert.deepEqual(await app.invoke('app:version'), ok('1.0.7'), 'answered while the dialog is open');
    await fileDialog.answer('打开', docs['pick.md'], {
      location: true,
      answered: () => app.script('return window.__picked !== undefined;'),
    });
    assert.deepEqual(await app.script('return window.__picked;'), { value: [docs['pick.md']] });

    await app.script(`
      window.__picked = undefined;
      window.__quillmereBridge.invoke('dialog:save', { defaultPath: 'x.md' }).then((v) => (window.__picked = { value: v }));`);
    await fileDialog.cancel('保存');
    await waitFor(() => app.script('return window.__picked !== undefined;'), 'the cancelled dialog');
    assert.deepEqual(await app.script('return window.__picked;'), { value: null });
  }),
);

// The program that runs with this launch's HOME: the driver starts it through env(1), so its id
// is found by its environment.
function programPids(home, binary) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return (
          readlinkSync(`/proc/${pid}/exe`) === binary &&
          readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)
        );
      } catch {
        return false;
      }
    })
    .map(Number);
}

test('relaunch starts the program again in place', async () => {
  const app = await App.launch();
  const binary = process.env.QUILLMERE_BINARY;
  const [pid] = programPids(app.home.HOME, binary);
  const count = (text) => app.log().filter((line) => line === text).length;
  try {
    assert.ok(pid, 'the program is running');
    // No answer comes back: the program is replaced by its new start.
    void app.invoke('process:restart').catch(() => undefined);
    // The new start finds the instance lock free again, so it is the first instance, not a
    // second one handing over to itself.
    await waitFor(() => count('first instance, mutex acquired') === 2, 'the second start', {
      timeout: 20000,
    });
    assert.equal(count('app start'), 2);
    assert.deepEqual(programPids(app.home.HOME, binary), [pid], 'the same process, started again');
  } finally {
    if (pid) process.kill(pid, 'SIGTERM');
    await app.quit().catch(() => undefined);
  }
});
