// A long note in the real program: its preview lays out only what is near the view, yet the
// editor and the preview scroll to the same place and a link to a heading far below reaches it.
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
