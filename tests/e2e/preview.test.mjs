import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { App, appTest, runProgram, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { preview } from './pages/preview.mjs';

test(
  'typed Markdown renders beside the editor, with highlighted code once the page is idle',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste('');
    await page.type('# Title', Key.ENTER, Key.ENTER, '```js', Key.ENTER, 'const a = 1;', Key.ENTER, '```');
    // The highlighter may arrive while the last keys are still on their way: wait for all of the line.
    const html = await preview(app).waitForHtml(
      (h) => h.includes('hljs-keyword') && h.includes('a = '),
      'the whole line highlighted',
    );
    assert.match(html, /^<h1>Title<\/h1>/);
    assert.match(html, /<code class="hljs language-js"><span class="hljs-keyword">const<\/span> a =/);

    const style = await preview(app).highlightStyle();
    assert.match(style.href, /github-dark-[\w-]+\.css$/);
    assert.equal(style.links, 1);
    await waitFor(async () => (await preview(app).highlightStyle()).rules > 0, 'the highlight style to load');
  }),
);

test(
  'a document cannot run script, reach out through links or images, or cover the page',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await app.script(`window.__violations = [];
      document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));`);
    await page.paste(
      [
        '# Hostile',
        '<script>document.title = "owned by script"</script>',
        '<img src="missing.png" onerror="document.title = \'owned by handler\'">',
        '<style>body { display: none }</style>',
        "[link](javascript:document.title='owned_by_link')",
        '![remote](https://example.com/tracker.png)',
        '<div class="fixed inset-0" data-testid="cover">cover</div>',
        'end',
      ].join('\n\n'),
    );
    const html = await preview(app).waitForHtml((h) => h.includes('end'), 'the document');
    assert.doesNotMatch(html, /<script|<style|onerror|javascript:|owned by script/);

    await app.script(`document.querySelector('[data-testid="rendered-document"] a').click();`);
    await waitFor(
      async () =>
        (await app.script('return window.__violations')).some((v) => v.includes('example.com/tracker.png')),
      'the remote image to be refused by the policy',
    );
    assert.equal(await app.driver.getTitle(), 'Quillmere');
    assert.equal(await app.script('return getComputedStyle(document.body).display'), 'block');

    // Positioned content stays inside the preview pane instead of covering the window.
    const { pane, element } = await preview(app).boxes('[data-testid="cover"]');
    assert.ok(element.left >= pane.left && element.right <= pane.right, JSON.stringify({ pane, element }));
    assert.ok(element.top >= pane.top, JSON.stringify({ pane, element }));
  }),
);

test('an HTML document previews in a frame that grants nothing and does not scroll along', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-preview-'));
  const page = join(dir, 'page.html');
  writeFileSync(
    page,
    '<!doctype html><title>x</title><p id="out">static</p>' +
      '<script>document.getElementById("out").textContent = "script ran"; parent.document.title = "owned";</script>' +
      '<div style="height: 5000px">tall</div>',
  );
  const app = await App.launch({ args: [page] });
  try {
    await waitFor(() => preview(app).frame(), 'the HTML document in its frame');
    const frame = await preview(app).frame();
    assert.equal(frame.sandbox, '');
    assert.equal(frame.src, null);
    assert.match(frame.srcdoc, /<p id="out">static<\/p>/);
    assert.equal(frame.title, 'HTML 预览（沙箱模式，脚本已禁用）');
    assert.equal(await app.script('return document.querySelector("iframe").contentDocument'), null);

    await app.driver.switchTo().frame(await preview(app).frameElement());
    assert.equal(await app.find('#out').getText(), 'static');
    await app.driver.switchTo().defaultContent();
    assert.equal(await app.driver.getTitle(), 'Quillmere');

    await editor(app).paste('x\n'.repeat(400));
    await waitFor(
      async () => (await preview(app).frame())?.srcdoc.startsWith('x\n'),
      'the new text in the frame',
    );
    await preview(app).scrollTo('editor', 1);
    // Scrolling has come to rest in both containers: a follower would have moved the preview by now.
    await preview(app).settleScrolling();
    const top = await app.script(
      'return document.querySelector(\'[data-testid="preview-scroll"]\').scrollTop',
    );
    assert.equal(top, 0);
  } catch (e) {
    await app.saveEvidence(t.name);
    throw e;
  } finally {
    await app.quit();
    rmSync(dir, { recursive: true, force: true });
  }
});

test(
  'editor and preview scroll together in proportion',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const lines = Array.from({ length: 300 }, (_, i) => (i % 20 === 0 ? `## Chapter ${i}` : `line ${i}`));
    await page.paste(lines.join('\n\n'));
    await preview(app).waitForHtml((h) => h.includes('line 299'), 'the long document');
    for (const [which, fraction] of [
      ['editor', 1],
      ['editor', 0.5],
      ['preview', 0.25],
      ['preview', 0],
    ]) {
      await preview(app).scrollTo(which, fraction);
      const other = which === 'editor' ? 'preview' : 'editor';
      await waitFor(
        async () => Math.abs((await preview(app).scrollFractions())[other] - fraction) < 0.01,
        `the ${other} to follow the ${which} to ${fraction}`,
      );
      // Both sides come to rest where the user left them: no echo keeps them moving.
      await preview(app).settleScrolling();
      const rest = await preview(app).scrollFractions();
      assert.ok(
        Math.abs(rest[which] - fraction) < 0.01 && Math.abs(rest[other] - fraction) < 0.01,
        JSON.stringify(rest),
      );
    }
  }),
);

test(
  'a document that cannot be converted shows a notice in the preview and the page keeps working',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste('>'.repeat(50_000) + ' deep');
    await waitFor(() => app.exists('[data-testid="preview-render-error"]'), 'the notice in the preview');
    assert.match(await preview(app).text(), /^预览渲染失败：/);
    assert.equal(await app.exists('[data-testid="error-page"]'), false);
    // The long line lies in the text area only as a window of its columns, so the new text goes
    // over all of it as a user would put it there: select everything, then paste.
    await page.press([Key.CONTROL, 'a']);
    await page.pasteAtCaret('# Back');
    await preview(app).waitForHtml((h) => h === '<h1>Back</h1>\n', 'the next text rendered');
  }),
);

test(
  'list numbers from their start, task check boxes, small headings and column alignment show in the preview',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste(
      [
        '#### Four',
        '##### Five',
        '###### Six',
        '',
        'body text',
        '',
        '5. fifth',
        '6. sixth',
        '',
        '- bullet',
        '- [x] done',
        '- [ ] open',
        '',
        '| left | centre | right |',
        '|:-----|:------:|------:|',
        '| a | b | c |',
      ].join('\n'),
    );
    await preview(app).waitForHtml((h) => h.includes('<table'), 'the table');
    const seen = await app.script(`
      const doc = document.querySelector('[data-testid="rendered-document"]');
      const css = (selector, property) => getComputedStyle(doc.querySelector(selector))[property];
      return {
        ol: [doc.querySelector('ol').start, css('ol', 'listStyleType')],
        ul: css('ul', 'listStyleType'),
        boxes: [...doc.querySelectorAll('input')].map((b) => [b.type, b.checked, b.disabled]),
        sizes: ['h4', 'h5', 'h6', 'p'].map((tag) => parseFloat(css(tag, 'fontSize'))),
        align: [...doc.querySelectorAll('td')].map((td) => getComputedStyle(td).textAlign),
      };`);
    assert.deepEqual(seen.ol, [5, 'decimal']);
    assert.equal(seen.ul, 'disc');
    assert.deepEqual(seen.boxes, [
      ['checkbox', true, true],
      ['checkbox', false, true],
    ]);
    const [h4, h5, h6, p] = seen.sizes;
    assert.ok(h4 > h5 && h5 > h6, `heading sizes ${seen.sizes}`);
    assert.ok(h4 > p, `h4 ${h4} against body ${p}`);
    assert.deepEqual(seen.align, ['left', 'center', 'right']);
    await app.screenshot('preview-structure');
  }),
);

test(
  'a document opened by a second launch starts at its top in both panes, and a resize keeps them together',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const long = (name) =>
      Array.from({ length: 300 }, (_, i) => (i % 20 === 0 ? `## ${name} ${i}` : `${name} line ${i}`)).join(
        '\n\n',
      );
    await page.paste(long('first'));
    await preview(app).waitForHtml((h) => h.includes('first line 299'), 'the first document');
    await preview(app).scrollTo('editor', 0.6);
    await waitFor(
      async () => Math.abs((await preview(app).scrollFractions()).preview - 0.6) < 0.01,
      'the preview to follow',
    );

    const dir = mkdtempSync(join(tmpdir(), 'quillmere-scroll-'));
    try {
      writeFileSync(join(dir, 'second.md'), long('second'));
      await runProgram(app.home, [join(dir, 'second.md')]);
      await preview(app).waitForHtml((h) => h.includes('second line 299'), 'the second document');
      await preview(app).settleScrolling();
      assert.deepEqual(await preview(app).scrollFractions(), { editor: 0, preview: 0 });

      await preview(app).scrollTo('editor', 0.4);
      await preview(app).settleScrolling();
      await app.driver.manage().window().setRect({ width: 800, height: 600 });
      await waitFor(async () => {
        const { editor: e, preview: p } = await preview(app).scrollFractions();
        return Math.abs(e - p) < 0.01;
      }, 'editor and preview to agree after the resize');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }),
);
