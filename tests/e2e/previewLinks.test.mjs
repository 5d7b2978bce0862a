// Links and hostile markup inside the preview, in the real program with an unsaved tab open: a
// fragment link scrolls the preview and never navigates, and no known script vector runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appTest, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { preview } from './pages/preview.mjs';
import { XSS_VECTORS } from '../../web/preview/xssVectors.mjs';

const DOCUMENT = '[data-testid="rendered-document"]';

test(
  'a fragment link scrolls the preview to its heading and the page stays where it is',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const filler = Array.from({ length: 200 }, (_, i) => `line ${i}`).join('\n\n');
    const note = `[jump](#far-away-heading) [nowhere](#missing)\n\n${filler}\n\n## Far away heading\n\n${filler}\n\nend`;
    await page.paste(note);
    await preview(app).waitForHtml((h) => h.includes('Far away heading'), 'the long note');
    const address = await app.script('return location.href');

    // Clicked from the page: WebKitWebDriver's own click waits for a navigation that never comes.
    const click = (href) => app.script(`document.querySelector('${DOCUMENT} a[href="${href}"]').click()`);
    await click('#missing');
    await click('#far-away-heading');
    await waitFor(
      () =>
        app.script(`const scroll = document.querySelector('[data-testid="preview-scroll"]');
          const heading = [...scroll.querySelectorAll('h2')].find((h) => h.textContent === 'Far away heading');
          return scroll.scrollTop > 0 && Math.abs(heading.getBoundingClientRect().top - scroll.getBoundingClientRect().top) < 40;`),
      'the heading at the top of the preview',
    );
    assert.equal(await app.script('return location.href'), address);
    // The page was not loaded again: the unsaved text is still in the tab.
    assert.match(await preview(app).text(), /end\s*$/);
    assert.ok(
      await app.script('return document.querySelector(\'[data-testid="editor-textarea"]\').value.length > 0'),
    );
  }),
);

test(
  'known script vectors in a note run nothing in the real program',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    // A sample across the kinds of vector, every seventh of the list.
    const sample = XSS_VECTORS.filter((_, i) => i % 7 === 0);
    await app.script(`window.__xss = undefined; window.alert = () => { window.__xss = 'alert'; };`);
    await page.paste([...sample, 'end of vectors'].join('\n\n'));
    await preview(app).waitForHtml((h) => h.includes('end of vectors'), 'the vectors rendered');
    // Every image has loaded or failed, so any error handler would have had its chance.
    await waitFor(
      () =>
        app.script(`return [...document.querySelectorAll('${DOCUMENT} img')].every((img) => img.complete)`),
      'the images to settle',
    );
    // Clicking the links that lost their address does nothing either.
    await app.script(`for (const a of document.querySelectorAll('${DOCUMENT} a:not([href])')) a.click();`);
    const found = await app.script(`
      const bad = [];
      for (const el of document.querySelectorAll('${DOCUMENT} *')) {
        if (['script', 'iframe', 'object', 'embed', 'base', 'meta', 'form', 'svg', 'math', 'style', 'link'].includes(el.localName)) bad.push(el.localName);
        for (const { name, value } of el.attributes)
          if (name.startsWith('on') || name === 'srcdoc' || /^\\s*(javascript|vbscript):/i.test(value)) bad.push(name + '=' + value);
      }
      return { bad, xss: window.__xss ?? null, title: document.title };`);
    assert.deepEqual(found, { bad: [], xss: null, title: 'Quillmere' });
  }),
);
