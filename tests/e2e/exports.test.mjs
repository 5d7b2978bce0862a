// Exports and copies in the real program: files written through the system dialogs, the print
// frame the print dialog prints, and the clipboard read back from the X display.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { join } from 'node:path';
import { appTest, waitFor } from './app.mjs';
import { documents, documentsFolder, fileDialog, removeDocumentsFolders } from './pages/files.mjs';
import { noteOfBytes } from '../../bench/lib/notes.mjs';
import { PNG_SIGNATURE, clipboardContent, copyButtons, exportCommands, pngSize } from './pages/exports.mjs';

after(removeDocumentsFolders);

const NOTE = '# 计划 & 安排\n\nFirst paragraph with **bold**.\n\n```js\nconst x = 1;\n```\n';
const docs = documentsFolder({
  'plan.md': NOTE,
  'page.html':
    '<html><body><p>Page</p><script>document.body.append("SCRIPT" + " RAN")</script></body></html>',
});

// WebKit ignores the print call of a view that WebDriver controls, so these tests stop at the
// frame the print dialog would print; the dialog writing that frame as a PDF is checked by the
// host's print test.
const printFrame = (app) =>
  app.script(`const frame = document.querySelector('[data-testid="print-frame"]');
    return frame && { sandbox: frame.getAttribute('sandbox'), title: frame.contentDocument.title,
      text: frame.contentDocument.body.textContent, html: frame.contentDocument.documentElement.outerHTML };`);

test(
  'HTML and PNG exports write real files through the save dialog',
  appTest({ args: [docs['plan.md']] }, async (app) => {
    const page = documents(app);
    const commands = exportCommands(app);
    await page.waitForDocument('plan.md', NOTE);
    const ids = await commands.ids();
    for (const id of [
      'exportHtml',
      'exportPng',
      'exportPdf',
      'print',
      'copyMarkdown',
      'copyHtml',
      'copyRichText',
    ]) {
      assert.ok(ids.includes(id), id);
    }

    const htmlPath = join(docs.dir, 'out.html');
    assert.equal(await commands.run('exportHtml'), true);
    await fileDialog.answer('保存', htmlPath);
    await page.waitForToast('HTML 已导出');
    const html = readFileSync(htmlPath, 'utf8');
    assert.match(html, /^<!DOCTYPE html>\n<html lang="zh-CN">/);
    assert.match(html, /<title>Markdown Export<\/title>/);
    assert.match(html, /<h1>计划/);
    assert.match(html, /<strong>bold<\/strong>/);
    assert.doesNotMatch(html, /<script/i);

    const pngPath = join(docs.dir, 'out.png');
    assert.equal(await commands.run('exportPng'), true);
    await fileDialog.answer('保存', pngPath);
    await waitFor(async () => (await page.toast()) === '图片已导出', 'the image export', { timeout: 30000 });
    const png = readFileSync(pngPath);
    assert.deepEqual(png.subarray(0, 8), PNG_SIGNATURE);
    const { width, height } = pngSize(png);
    assert.equal(width, 2400);
    assert.ok(height >= 2 * 120, `height ${height}`);
    // The capture left nothing behind in the window.
    assert.equal(await app.script('return document.querySelectorAll("[id^=quillmere-capture]").length'), 0);

    // Printing a Markdown document writes the print page, titled by the file.
    assert.equal(await commands.run('print'), true);
    const printed = await waitFor(() => printFrame(app), 'the print frame');
    assert.equal(printed.title, 'plan.md');
    assert.match(printed.html, /<h1>计划 &amp; 安排<\/h1>/);
    assert.match(printed.html, /body \{ font-family: -apple-system/);

    // A cancelled dialog writes nothing.
    assert.equal(await commands.run('exportPng'), true);
    await fileDialog.find('保存');
    execFileSync('xdotool', ['key', 'Escape']);
    await page.waitForToast('已取消导出');
  }),
);

// A 1 MB note lays out far taller than one canvas allows; laying it out takes longer than a
// toast shows, so the progress message must stay until the refusal replaces it.
const LONG_NOTE = noteOfBytes(1 << 20);
const longDocs = documentsFolder({ 'long.md': LONG_NOTE });

test(
  'an image export of a note too long for one image says why and writes nothing',
  appTest({ args: [longDocs['long.md']] }, async (app) => {
    const page = documents(app);
    const commands = exportCommands(app);
    await waitFor(async () => (await page.fileName()) === 'long.md', 'the long note', { timeout: 60000 });
    const pngPath = join(longDocs.dir, 'long.png');
    // Every change of the toast is recorded in the page itself: the page is busy for seconds at a
    // time while it lays the note out, too long for polling from outside to see each message.
    await app.script(`window.toastsSeen = [];
      const read = () => document.querySelector('[data-testid="toast"]')?.textContent ?? null;
      new MutationObserver(() => {
        const now = read();
        if (window.toastsSeen.at(-1) !== now) window.toastsSeen.push(now);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
    assert.equal(await commands.run('exportPng'), true);
    await fileDialog.answer('保存', pngPath);
    const seen = await waitFor(
      async () => {
        const toasts = await app.script('return window.toastsSeen');
        return toasts.includes('文档过长，无法导出为一张图片') && toasts;
      },
      'the outcome of the image export',
      { timeout: 120000, interval: 250 },
    );
    // The progress message stays until the refusal replaces it: never an empty moment between.
    const progress = seen.indexOf('正在生成图片...');
    assert.deepEqual(seen.slice(progress, progress + 2), ['正在生成图片...', '文档过长，无法导出为一张图片']);
    assert.equal(existsSync(pngPath), false);
  }),
);

const STRUCTURE_NOTE = [
  '# Structure',
  '',
  '5. fifth',
  '6. sixth',
  '',
  '- bullet',
  '  - nested',
  '- [x] done',
  '',
  '| left | centre | right |',
  '|:-----|:------:|------:|',
  '| a | b | c |',
  '',
].join('\n');
const structureDocs = documentsFolder({ 'structure.md': STRUCTURE_NOTE });

// What a page's styles make of the structure: read in WebKit, where the cascade is the real one.
const STRUCTURE_STYLES = `const structure = (root) => {
    const css = (selector, property) => getComputedStyle(root.querySelector(selector))[property];
    return {
      ol: css('ol', 'listStyleType'),
      ul: [css('ul', 'listStyleType'), css('ul ul', 'listStyleType')],
      task: getComputedStyle(root.querySelector('input[type=checkbox]').closest('li')).listStyleType,
      align: [...root.querySelectorAll('td')].map((td) => getComputedStyle(td).textAlign),
    };
  };`;
const PREVIEW_STRUCTURE = {
  ol: 'decimal',
  ul: ['disc', 'circle'],
  task: 'none',
  align: ['left', 'center', 'right'],
};

test(
  'the image and the HTML page keep list markers and column alignment as the preview shows them',
  appTest({ args: [structureDocs['structure.md']] }, async (app) => {
    const page = documents(app);
    const commands = exportCommands(app);
    await page.waitForDocument('structure.md', STRUCTURE_NOTE);

    // The capture element is in the page only while the image is drawn: its styles are read as it
    // is added.
    await app.script(`${STRUCTURE_STYLES}
      new MutationObserver((records, observer) => {
        for (const node of records.flatMap((record) => [...record.addedNodes]))
          if (node.id?.startsWith('quillmere-capture')) {
            window.__captureStructure = structure(node);
            observer.disconnect();
          }
      }).observe(document.body, { childList: true });`);
    const pngPath = join(structureDocs.dir, 'structure.png');
    assert.equal(await commands.run('exportPng'), true);
    await fileDialog.answer('保存', pngPath);
    await waitFor(async () => (await page.toast()) === '图片已导出', 'the image export', { timeout: 30000 });
    app.saveArtifact('export-structure.png', readFileSync(pngPath));
    assert.deepEqual(await app.script('return window.__captureStructure'), PREVIEW_STRUCTURE);

    const htmlPath = join(structureDocs.dir, 'structure.html');
    assert.equal(await commands.run('exportHtml'), true);
    await fileDialog.answer('保存', htmlPath);
    await page.waitForToast('HTML 已导出');
    const exported = await app.script(
      `${STRUCTURE_STYLES}
      const frame = document.createElement('iframe');
      frame.setAttribute('sandbox', 'allow-same-origin');
      document.body.appendChild(frame);
      frame.contentDocument.open();
      frame.contentDocument.write(arguments[0]);
      frame.contentDocument.close();
      const seen = structure(frame.contentDocument);
      frame.remove();
      return seen;`,
      readFileSync(htmlPath, 'utf8'),
    );
    // The standalone page keeps the browser's own list styles, a task item's bullet among them.
    const { task: _pageTask, ...pageStructure } = exported;
    const { task: _previewTask, ...previewStructure } = PREVIEW_STRUCTURE;
    assert.deepEqual(pageStructure, previewStructure);
  }),
);

test(
  'an HTML document exports as its own text',
  appTest({ args: [docs['page.html']] }, async (app) => {
    const page = documents(app);
    await page.waitForDocument('page.html', readFileSync(docs['page.html'], 'utf8'));
    const target = join(docs.dir, 'copy.html');
    await exportCommands(app).run('exportHtml');
    await fileDialog.answer('保存', target);
    await page.waitForToast('HTML 已导出');
    assert.equal(readFileSync(target, 'utf8'), readFileSync(docs['page.html'], 'utf8'));
  }),
);

test(
  'the PDF export writes the print page into a frame that runs no script',
  appTest({ args: [docs['page.html']] }, async (app) => {
    const page = documents(app);
    const commands = exportCommands(app);
    await page.waitForDocument('page.html', readFileSync(docs['page.html'], 'utf8'));
    assert.equal(await commands.run('exportPdf'), true);
    await page.waitForToast('使用打印对话框另存为 PDF');
    const html = await waitFor(() => printFrame(app), 'the print frame');
    assert.equal(html.sandbox, 'allow-same-origin allow-modals');
    // The HTML document is printed as it is, and its script stays inert.
    assert.match(html.text, /Page/);
    assert.doesNotMatch(html.text, /SCRIPT RAN/);
  }),
);

test(
  'source and rich-text copies reach the X clipboard',
  appTest({ args: [docs['plan.md']] }, async (app) => {
    const page = documents(app);
    await page.waitForDocument('plan.md', NOTE);
    const buttons = copyButtons(app);

    await buttons.source();
    await page.waitForToast('已复制Markdown 源码');
    await waitFor(async () => (await clipboardContent()) === NOTE, 'the source on the clipboard');

    await buttons.richFromPreview();
    await page.waitForToast('已复制预览内容（保留格式）');
    const html = await waitFor(async () => {
      const value = await clipboardContent('text/html');
      return value?.includes('<strong>bold</strong>') ? value : null;
    }, 'rich text on the clipboard');
    assert.match(html, /<h1[ >]/);
    const plain = await clipboardContent();
    assert.match(plain, /First paragraph with bold\./);
    assert.doesNotMatch(plain, /<strong>/);

    // The editor's context menu copies the HTML code as text and closes after the copy.
    // The driver's right click did not open the menu under Xvfb; the event a right click raises
    // opens it the same way, and the item is then clicked for real.
    await app.script(`document.querySelector('[data-testid="editor-textarea"]').dispatchEvent(
      new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 200, clientY: 200 }));`);
    await waitFor(() => app.exists('[data-testid="editor-context-menu"]'), 'the context menu');
    await app.driver
      .findElement(By.xpath('//*[@data-testid="editor-context-menu"]//button[contains(., "复制 HTML 代码")]'))
      .click();
    await page.waitForToast('HTML 代码已复制到剪贴板');
    await waitFor(
      async () => !(await app.exists('[data-testid="editor-context-menu"]')),
      'the menu to close',
    );
    const code = await waitFor(async () => {
      const text = await clipboardContent();
      return text?.startsWith('<h1>') ? text : null;
    }, 'the HTML code on the clipboard');
    assert.match(code, /<strong>bold<\/strong>/);
  }),
);
