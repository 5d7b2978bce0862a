// A long note in the real program: its preview lays out only what is near the view, yet the
// editor and the preview scroll to the same place and a link to a heading far below reaches it.
// A paragraph of thousands of picture lines is laid out in pieces that look as the paragraph.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appTest, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { preview } from './pages/preview.mjs';

const SECTIONS = 3000;
const SECTION_LINES = 6;
const FAR = SECTIONS - 100;

function longNote() {
  const sections = Array.from(
    { length: SECTIONS },
    (_, i) => `## Section ${i}\n\nParagraph ${i} with **bold** text and a few more words.\n\n- item ${i}\n`,
  );
  return `[far below](#section-${FAR})\n\n${sections.join('\n')}`;
}

test(
  'a long note: scrolling and a fragment link reach sections that were not laid out',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste(longNote());
    await waitFor(async () => (await preview(app).headingPlace('Section 0')) !== null, 'the top of the note');
    // Far below is not laid out, yet the view can scroll all the way down to it.
    assert.equal(await preview(app).headingPlace(`Section ${FAR}`), null);

    // The editor shows a section's heading at its top: the preview shows that heading in its view.
    const target = 2000;
    await page.scrollToLine(2 + target * SECTION_LINES);
    await waitFor(async () => {
      const place = await preview(app).headingPlace(`Section ${target}`);
      return place !== null && place.top >= -1 && place.top < place.view / 2;
    }, `Section ${target} in the preview's view`);

    // The user scrolls the preview: once both sides rest, the editor's top line is in the section
    // the preview shows at its top, and that section stayed where the user left it.
    await preview(app).scrollTo('preview', 0.3);
    await preview(app).settleScrolling();
    const shown = await preview(app).topHeading();
    const editorTop = await app.script(
      `const scroll = document.querySelector('[data-testid="editor-scroll"]');
       const area = document.querySelector('[data-testid="editor-textarea"]');
       return Math.floor(scroll.scrollTop / parseFloat(getComputedStyle(area).lineHeight));`,
    );
    const section = Number(shown.replace('Section ', ''));
    assert.ok(
      Math.abs((editorTop - 2) / SECTION_LINES - section) < 3,
      `${shown} against editor line ${editorTop}`,
    );
    await preview(app).settleScrolling();
    assert.equal(await preview(app).topHeading(), shown);

    await preview(app).scrollTo('editor', 0);
    await waitFor(
      async () => (await preview(app).scrollFractions()).preview === 0,
      'the preview back at the top',
    );

    // The top's blocks are laid out again a frame or so after the view got there.
    const link = `document.querySelector('[data-testid="rendered-document"] a[href="#section-${FAR}"]')`;
    await waitFor(() => app.script(`return ${link} !== null;`), 'the link at the top laid out again');
    await app.script(`${link}.click()`);
    await waitFor(async () => {
      const place = await preview(app).headingPlace(`Section ${FAR}`);
      return place !== null && Math.abs(place.top) < 40;
    }, `Section ${FAR} at the top of the preview`);
  }),
);

// A 1 by 1 PNG: every picture loads and has the same size.
const DOT_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const PICTURES = 3000;

test(
  'a paragraph of thousands of picture lines: the preview lays out the pictures near its view, spaced as one paragraph',
  appTest({}, async (app) => {
    const page = editor(app);
    const shown = preview(app);
    await page.waitUntilShown();
    await page.paste(Array.from({ length: PICTURES }, (_, i) => `![p${i}](${DOT_PNG})`).join('\n'));
    await waitFor(async () => (await shown.pictures()).length > 0, 'pictures in the preview');
    await shown.scrollTo('preview', 0.5);
    await shown.settleScrolling();

    const view = await shown.viewHeight();
    const laidOut = await shown.pictures();
    assert.ok(laidOut.length < PICTURES / 10, `${laidOut.length} pictures laid out`);

    // A border of two laid-out pieces in the middle of the view, every picture in view loaded.
    // Pictures loading above the view move it, so the border is looked for again until it stays.
    let inView = [];
    for (let attempt = 0; attempt < 5; attempt++) {
      const pictures = await shown.pictures();
      const border = pictures.findIndex((p, i) => i > 0 && p.block !== pictures[i - 1].block && p.top > 0);
      assert.ok(border > 0, 'the pictures near the view are in more than one piece');
      await shown.scrollBy(pictures[border].top - view / 2);
      await shown.settleScrolling();
      await waitFor(async () => {
        inView = (await shown.pictures()).filter((p) => p.top >= 0 && p.top < view);
        return inView.length > 2 && inView.every((p) => p.loaded);
      }, 'the pictures in view loaded');
      if (new Set(inView.map((p) => p.block)).size > 1) break;
    }
    assert.ok(new Set(inView.map((p) => p.block)).size > 1, 'a border of pieces in view');
    // Consecutive pictures stand the same distance apart, within a piece and across the border
    // alike, and follow each other as in the note.
    const numbers = inView.map((p) => Number(p.alt.slice(1)));
    assert.deepEqual(
      numbers,
      numbers.map((_, k) => numbers[0] + k),
    );
    const steps = inView.slice(1).map((p, k) => p.top - inView[k].top);
    assert.ok(Math.max(...steps) - Math.min(...steps) < 1, `distances between pictures ${steps.join(', ')}`);
  }),
);
