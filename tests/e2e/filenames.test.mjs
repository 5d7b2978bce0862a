// File names are bytes: a note whose name is not UTF-8 (Latin-1 "café.md") opens from the command
// line and from a second launch, shows U+FFFD for the byte, and saves back under its own name.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { App, envOf, makeHome, waitFor } from './app.mjs';
import { documents } from './pages/files.mjs';
import { safety } from './pages/safety.mjs';

const folders = [];
after(() => folders.forEach((dir) => rmSync(dir, { recursive: true, force: true })));

/** A folder holding one note named "caf\xE9.md" in Latin-1; its name as bytes and as octal. */
function latin1Note(text) {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-names-'));
  folders.push(dir);
  const name = Buffer.from('caf\xe9.md', 'latin1');
  const path = Buffer.concat([Buffer.from(`${dir}/`), name]);
  writeFileSync(path, text);
  // For printf(1): the one byte that is not ASCII as an octal escape.
  const printable = `${dir}/caf\\351.md`;
  return { dir, path, name, printable };
}

/** A starter that puts the note's raw name after the arguments it is given. */
function launcherWithName(note) {
  const script = join(note.dir, '..', `launch-${Date.now()}-${Math.random().toString(36).slice(2)}`);
  writeFileSync(script, `#!/bin/sh\nexec "$@" "$(printf '${note.printable}')"\n`);
  chmodSync(script, 0o755);
  folders.push(script);
  return script;
}

const namesIn = (dir) => readdirSync(dir, { encoding: 'buffer' }).map((n) => n.toString('latin1'));

async function editAndSave(app, note, text) {
  const page = documents(app);
  await waitFor(async () => (await page.text()) === text, 'the Latin-1 note to open');
  // The byte that is not UTF-8 shows as U+FFFD, never in the form the name travels in.
  assert.equal(await page.fileName(), 'caf\uFFFD.md');
  assert.equal((await safety(app).tabLabels()).at(-1), 'caf\uFFFD.md');
  await page.typeAtEnd(' saved');
  await page.pressSave();
  await waitFor(
    () => readFileSync(note.path, 'utf8') === `${text} saved`,
    'the note to be saved under its own name',
  );
  assert.deepEqual(namesIn(note.dir), [note.name.toString('latin1')]);
}

test('a note named in Latin-1 opens from the command line and saves back', async (t) => {
  const note = latin1Note('from the command line');
  const app = await App.launch({ launcher: launcherWithName(note) });
  try {
    await editAndSave(app, note, 'from the command line');
  } catch (e) {
    await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit();
  }
});

test('a note named in Latin-1 handed over by a second launch opens and saves back', async (t) => {
  const note = latin1Note('handed over');
  const home = makeHome();
  // A hand-over that arrives before the page listens is lost, as the page has not started yet; a
  // first document shown tells that the page is listening.
  const first = join(note.dir, '..', `first-${Date.now()}.md`);
  writeFileSync(first, 'first');
  folders.push(first);
  const app = await App.launch({ home, args: [first] });
  try {
    await waitFor(async () => (await documents(app).text()) === 'first', 'the first document');
    const program = process.env.QUILLMERE_BINARY;
    const code = await new Promise((resolve, reject) => {
      const child = spawn(launcherWithName(note), [program], {
        env: { ...process.env, ...envOf(home) },
        stdio: 'ignore',
      });
      child.on('error', reject);
      child.on('exit', resolve);
    });
    assert.equal(code, 0);
    await editAndSave(app, note, 'handed over');
  } catch (e) {
    await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit();
  }
});
