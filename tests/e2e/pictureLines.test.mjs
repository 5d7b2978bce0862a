// How picture lines are drawn beside the rest of the editor: the colours of the other lines, the
// gutter's numbers at a large font and the numbers on the picture cards. Each test saves a
// screenshot of what it checked.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appTest } from './app.mjs';
import { editor } from './pages/editor.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;
// The size of a photograph's data address: far longer than any line the editor draws in colour.
const photo = (alt) => `![${alt}](data:image/jpeg;base64,${'A'.repeat(80_000)})`;

async function setFontSize(app, size) {
  await app.find(byTestId('toolbar-fontSettings')).click();
  await app.waitFor(() => app.exists(byTestId('settings')), 'the settings dialog');
  await app.script(
    `const slider = document.querySelector('${byTestId('settings-font-size')}');
     const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
     set.call(slider, arguments[0]);
     slider.dispatchEvent(new Event('input', { bubbles: true }));`,
    String(size),
  );
  await app.find(byTestId('settings-save')).click();
  await app.waitFor(async () => !(await app.exists(byTestId('settings'))), 'the settings dialog to close');
}

/** The drawn rows that carry a colour class, and whether the text area draws its text itself. */
const colouring = (app) =>
  app.script(
    `return {
       coloured: document.querySelectorAll('${byTestId('editor-highlight')} [class^="md-"]').length,
       plain: document.querySelector('${byTestId('editor-textarea')}').hasAttribute('data-plain'),
     };`,
  );

test(
  'the other lines keep their colours while pictures of photographs are in view',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const filler = Array.from({ length: 60 }, (_, i) => `- item **${i}**`);
    const note = [
      '# Holiday',
      'Some `code` and *words*.',
      ...filler,
      photo('beach'),
      '## After',
      photo('hill'),
    ];
    await page.paste(note.join('\n'));
    await page.scrollToLine(55);
    await app.waitFor(async () => (await page.imageCards()).length === 2, 'both picture cards in view');
    await app.screenshot('pictures-colours-with-pictures-in-view');
    await app.waitFor(
      async () => (await page.highlightedLine(63)) === '## After',
      'the heading between them',
    );
    const seen = await colouring(app);
    assert.equal(seen.plain, false, 'the text area draws its text plainly');
    assert.ok(seen.coloured > 10, `only ${seen.coloured} coloured spans with the pictures in view`);
  }),
);

test(
  'line numbers stay clear of the text at 20 px, and a card shows its number in the gutter row',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await setFontSize(app, 20);
    const lines = Array.from({ length: 10_010 }, (_, i) =>
      i % 4 === 2 ? `![p${i}](pics/p${i}.png)` : `line ${i}`,
    );
    await page.paste(lines.join('\n'));
    await page.scrollToLine(9_996);
    await app.waitFor(
      async () => (await page.imageCards()).some((c) => c.startsWith('9999')),
      'the card of line 9999',
    );
    await app.screenshot('pictures-line-numbers-at-20px');

    const boxes = await app.script(
      `const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
       const area = document.querySelector('${byTestId('editor-textarea')}');
       const textLeft = area.getBoundingClientRect().left + parseFloat(getComputedStyle(area).paddingLeft);
       const gutter = document.querySelector('${byTestId('editor-gutter')}');
       const numberBox = (row) => { const range = document.createRange(); range.selectNodeContents(row); return box(range); };
       const rows = [...gutter.firstElementChild.children].map((row) => ({ text: row.textContent, ...numberBox(row) }));
       const cards = [...document.querySelectorAll('${byTestId('image-card')}')].map((card) => {
         const number = card.querySelector('[data-testid="image-card-number"]');
         const range = document.createRange();
         range.selectNodeContents(number);
         return { text: number.textContent, ...box(range) };
       });
       return { textLeft, gutterLeft: gutter.getBoundingClientRect().left, rows, cards };`,
    );
    const fiveDigits = boxes.rows.filter((row) => row.text.length === 5);
    assert.ok(fiveDigits.length > 0, 'five-digit numbers are drawn');
    for (const row of fiveDigits) {
      assert.ok(
        row.right <= boxes.textLeft - 4,
        `number ${row.text} ends at ${row.right}, text at ${boxes.textLeft}`,
      );
      assert.ok(row.left >= boxes.gutterLeft, `number ${row.text} is cut at the left (${row.left})`);
    }
    // A card's number sits where the gutter's number of its line would: the same right edge as
    // the other rows' numbers, and its own row's height.
    const numbersRight = boxes.rows[0].right;
    const lineHeight = 28;
    for (const card of boxes.cards) {
      const index = Number(card.text) - 1;
      const neighbour = boxes.rows.find((row) => Number(row.text) === index);
      assert.ok(neighbour, `the gutter number of line ${index}`);
      assert.ok(
        Math.abs(card.right - numbersRight) < 1.5,
        `card ${card.text} ends at ${card.right}, not ${numbersRight}`,
      );
      const rowCentre = (neighbour.top + neighbour.bottom) / 2 + lineHeight;
      assert.ok(
        Math.abs((card.top + card.bottom) / 2 - rowCentre) < 2,
        `card ${card.text} is centred at ${(card.top + card.bottom) / 2}, its row at ${rowCentre}`,
      );
    }
  }),
);
