import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { appTest, waitFor } from './app.mjs';
import { editor } from './pages/editor.mjs';

const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) < 1, `${what}: ${actual} is not within 1 px of ${expected}`);

// A note of 3,000 lines "line N", far longer than the text area holds, with the caret at the end
// of line 5.
async function longNoteWithCaretOnLine5(app) {
  const page = editor(app);
  await page.waitUntilShown();
  await page.paste(Array.from({ length: 3000 }, (_, i) => `line ${i}`).join('\n'));
  await page.scrollToLine(0);
  await app.waitFor(async () => (await page.highlightedLine(5)) === 'line 5', 'line 5 to be drawn');
  await page.clickLineEnd(5);
  return page;
}

test(
  'typed text appears at the caret, highlighted in place, with the gutter beside each line',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste('');
    await page.type('# Title', Key.ENTER, 'plain **bold** and `code`', Key.ENTER, '- item');
    await page.type(Key.ARROW_UP, Key.HOME, 'X');

    assert.equal(await page.value(), '# Title\nXplain **bold** and `code`\n- item');
    assert.deepEqual(await page.caret(), [9, 9]);
    await app.waitFor(
      async () => (await page.highlightedLines()).join('\n') === (await page.value()),
      'the highlighted lines to show the text',
    );
    assert.deepEqual(await page.gutterNumbers(), ['1', '2', '3']);

    for (const index of [0, 1, 2]) {
      const at = await page.lineGeometry(index);
      near(at.rowTop, at.areaTop, `line ${index + 1}, highlighted line top`);
      near(at.numberTop, at.areaTop, `line ${index + 1}, gutter number top`);
      near(at.numberHeight, at.lineHeight, `line ${index + 1}, gutter number height`);
      near(at.rowLeft, at.areaLeft, `line ${index + 1}, highlighted text start`);
      // Heading marks, bold and inline code keep the width of the plain characters.
      near(at.textWidth, at.fontWidth, `line ${index + 1}, highlighted text width`);
    }
  }),
);

test(
  'an image line shows its card and survives Enter above it',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const image = `![cat](data:image/png;base64,${'A'.repeat(4000)})`;
    await page.paste(`intro\n${image}\nend`);
    assert.equal(await page.value(), 'intro\n[图片: cat]\nend');
    assert.deepEqual(await page.imageCards(), ['2📷 cat']);

    await page.setCaret('intro'.length);
    await page.type(Key.ENTER, 'more');
    assert.equal(await page.value(), 'intro\nmore\n[图片: cat]\nend');
    assert.deepEqual(await page.imageCards(), ['3📷 cat']);
    // One undo step per change: the five keys typed.
    for (let i = 0; i < 5; i++) await page.type(Key.chord(Key.CONTROL, 'z'));
    assert.equal(await page.value(), 'intro\n[图片: cat]\nend');
  }),
);

test(
  'cutting an image line removes the whole line, picture and all',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const image = `![cat](data:image/png;base64,${'A'.repeat(4000)})`;
    await page.paste(`intro\n${image}\nend`);
    await page.select('intro\n'.length, 'intro\n[图片: cat]\n'.length);
    await page.type(Key.chord(Key.CONTROL, 'x'));
    await waitFor(async () => (await page.value()) === 'intro\nend', 'the image line to be cut');
    assert.deepEqual(await page.imageCards(), []);
  }),
);

test(
  'in a long note, a click in the middle puts the caret there and typing lands on that line',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    const lines = Array.from({ length: 3000 }, (_, i) => `line ${i}`);
    await page.paste(lines.join('\n'));
    await page.scrollToLine(1500);
    await app.waitFor(
      async () => (await page.highlightedLine(1505)) === 'line 1505',
      'line 1505 to be drawn',
    );
    await page.clickLineEnd(1505);
    await page.type('!');
    await app.waitFor(
      async () => (await page.highlightedLine(1505)) === 'line 1505!',
      'the typed text on line 1505',
    );
    assert.equal(await page.highlightedLine(1504), 'line 1504');
    assert.equal(await page.highlightedLine(1506), 'line 1506');
    const at = await page.lineGeometry(5);
    near(at.rowTop, at.numberTop, 'the gutter beside the drawn line');
  }),
);

test(
  'in a long note, the caret walks down past the lines the text area first held',
  appTest({}, async (app) => {
    const page = await longNoteWithCaretOnLine5(app);
    await page.type(...Array.from({ length: 150 }, () => Key.ARROW_DOWN), Key.END, '!');
    await app.waitFor(
      async () => (await page.highlightedLine(155)) === 'line 155!',
      'the typed text on line 155',
    );
    await page.type(Key.PAGE_DOWN, Key.PAGE_DOWN, Key.PAGE_DOWN, Key.HOME, '?');
    const value = await page.value();
    assert.equal(value.split('\n').filter((line) => line.startsWith('?line')).length, 1);
  }),
);

test(
  'in a long note, a paste that comes without a key lands at the caret, also when scrolled away from it',
  appTest({}, async (app) => {
    const page = await longNoteWithCaretOnLine5(app);
    await page.scrollToLine(1500);
    await app.waitFor(async () => (await page.highlightedLine(1505)) !== null, 'line 1505 to be drawn');
    await page.pasteAtCaret('!');
    await page.scrollToLine(0);
    await app.waitFor(async () => (await page.highlightedLine(5)) === 'line 5!', 'the paste on line 5');
  }),
);

// After a cut the caret is put back where the cut text was; a key pressed right after it, before
// the next frame, must still move the caret, and the following text must land where it went.
test(
  'in a long note, text typed or pasted right after a cut and a jump lands at the caret',
  appTest({}, async (app) => {
    const page = editor(app);
    await page.waitUntilShown();
    await page.paste(Array.from({ length: 3000 }, (_, i) => `line ${i}`).join('\n'));
    const HOME = [Key.CONTROL, Key.HOME];
    const END = [Key.CONTROL, Key.END];
    // Every case cuts the text of one line in the middle (a different one each time), leaving
    // the line empty, then jumps and types or pastes. Lines are counted from 0.
    const cases = [
      { what: 'Ctrl+Home, then a key', cut: 1505, keys: [HOME, 'A'], line: 0, text: 'Aline 0' },
      { what: 'Ctrl+Home, then a paste', cut: 1510, keys: [HOME], paste: 'B', line: 0, text: 'BAline 0' },
      { what: 'Ctrl+End, then a key', cut: 1515, keys: [END, 'C'], line: 2999, text: 'line 2999C' },
      {
        what: 'Ctrl+Home and End, then a key',
        cut: 1520,
        keys: [HOME, Key.END, 'D'],
        line: 0,
        text: 'BAline 0D',
      },
    ];
    for (const { what, cut, keys, paste, line, text } of cases) {
      await page.scrollToLine(cut - 5);
      await app.waitFor(async () => (await page.highlightedLine(cut)) !== null, `line ${cut} to be drawn`);
      await page.clickLineEnd(cut);
      await page.press(Key.HOME, [Key.SHIFT, Key.END], [Key.CONTROL, 'x'], ...keys);
      if (paste) await page.pasteAtCaret(paste);
      await app.waitFor(
        async () => (await page.highlightedLine(line)) === text,
        `${what}: "${text}" on line ${line}`,
        { timeout: 3000 },
      );
    }
  }),
);
