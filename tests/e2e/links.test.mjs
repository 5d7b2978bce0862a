// Links in the preview never take the window away from the page that holds the documents: web
// and mail addresses go to the desktop's handler, everything else stays where it is.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { App, makeHome, waitFor } from './app.mjs';
import { documents, documentsFolder, removeDocumentsFolders } from './pages/files.mjs';

after(removeDocumentsFolders);

/** Makes a recording handler the desktop's default for web and mail addresses in `home`. */
function installRecordingHandler(home) {
  const record = join(home.root, 'opened.txt');
  const script = join(home.root, 'record-uri');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const applications = join(home.XDG_DATA_HOME, 'applications');
  mkdirSync(applications, { recursive: true });
  const types = ['x-scheme-handler/http', 'x-scheme-handler/https', 'x-scheme-handler/mailto'];
  writeFileSync(
    join(applications, 'record-uri.desktop'),
    `[Desktop Entry]\nType=Application\nName=Record\nExec=${script} %u\nMimeType=${types.join(';')};\n`,
  );
  writeFileSync(
    join(home.XDG_CONFIG_HOME, 'mimeapps.list'),
    `[Default Applications]\n${types.map((t) => `${t}=record-uri.desktop`).join('\n')}\n`,
  );
  return () => (existsSync(record) ? readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
}

const NOTE = [
  '# Top',
  '',
  '[next](other.md) [picture](pic.svg) [here](#top) [web](http://example.invalid/page)',
  '[mail](mailto:someone@example.invalid)',
  '',
].join('\n');

test('every kind of preview link keeps the page and its unsaved text', async (t) => {
  const docs = documentsFolder({ 'links.md': NOTE, 'other.md': 'other', 'pic.svg': '<svg/>' });
  const home = makeHome();
  const opened = installRecordingHandler(home);
  const app = await App.launch({ home, args: [docs['links.md']] });
  try {
    const page = documents(app);
    await page.waitForDocument('links.md', NOTE);
    await page.typeAtEnd('unsaved words');
    const unsaved = NOTE + 'unsaved words';
    await waitFor(async () => (await page.text()) === unsaved, 'the typed text');
    // Survives only as long as the page is never loaded again.
    await app.script('window.__samePage = true;');
    const address = await app.script('return location.href');

    // The preview may show a new conversion (the typed words, the highlighter's colours) between
    // finding a link and clicking it; the link is then found again in the new blocks.
    const click = async (href) => {
      await waitFor(async () => {
        const [link] = await app.driver.findElements(
          By.css(`[data-testid="rendered-document"] a[href="${href}"]`),
        );
        if (!link) return false;
        try {
          await link.click();
          return true;
        } catch (e) {
          if (e.name === 'StaleElementReferenceError') return false;
          throw e;
        }
      }, `the link ${href} in the preview`);
    };
    // The page's own links first; the web link after them shows, once its handler ran, that the
    // window has decided on every click before it.
    for (const href of ['other.md', 'pic.svg', '#top']) {
      await click(href);
    }
    await click('http://example.invalid/page');
    await waitFor(() => opened().includes('http://example.invalid/page'), 'the web link handed out');
    await click('mailto:someone@example.invalid');
    await waitFor(() => opened().includes('mailto:someone@example.invalid'), 'the mail link handed out');

    assert.equal(await app.script('return window.__samePage === true'), true);
    assert.equal((await app.script('return location.href')).split('#')[0], address.split('#')[0]);
    assert.equal(await page.text(), unsaved);
    assert.deepEqual(opened(), ['http://example.invalid/page', 'mailto:someone@example.invalid']);
  } catch (e) {
    await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit();
  }
});

test('a document cannot navigate the window or open another one by itself', async (t) => {
  const app = await App.launch();
  try {
    await app.script('window.__samePage = true;');
    // What a hostile document could try if it ever ran script or markup in the page.
    await app.script(`
      const meta = document.createElement('meta');
      meta.httpEquiv = 'refresh';
      meta.content = '0; url=quillmere://localhost/other.md';
      document.head.appendChild(meta);
      const form = document.createElement('form');
      form.action = 'quillmere://localhost/submitted';
      document.body.appendChild(form);
      form.submit();
      window.__opened = window.open('quillmere://localhost/index.html') === null;`);
    // A later navigation of the page's own making settles after the ones above.
    await app.script(`location.hash = 'settled';`);
    await waitFor(() => app.script('return location.hash === "#settled"'), 'the fragment step');
    assert.equal(await app.script('return window.__samePage === true'), true);
    assert.equal(await app.script('return window.__opened'), true);
    assert.equal((await app.driver.getAllWindowHandles()).length, 1);
  } catch (e) {
    await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit();
  }
});
