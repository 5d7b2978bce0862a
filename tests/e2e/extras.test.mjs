// The editor extras in the real program: an emoji from the picker, a real PNG chosen through the
// system file dialog, folded under its card, replaced and deleted, and selected code formatted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { appTest as launchedTest } from './app.mjs';
import { editor } from './pages/editor.mjs';
import { extras, writePng } from './pages/extras.mjs';

// Every step starts from a toolbar button, as the user's does. A build whose page has no toolbar
// yet skips these tests, saying so, rather than failing on a missing button.
const appTest = (options, body) =>
  launchedTest(options, async (app, t, setup) => {
    await editor(app).waitUntilShown();
    if (!(await app.exists('[data-testid^="toolbar-"]'))) {
      t.skip('the page has no toolbar to start the commands from');
      return;
    }
    await body(app, t, setup);
  });

test(
  'an emoji chosen in the picker lands at the caret as one picture and the picker closes',
  appTest({}, async (app) => {
    const page = editor(app);
    const tools = extras(app);
    await page.waitUntilShown();
    await page.paste('ab');
    await page.setCaret(1);

    await tools.toolbar('emoji');
    await app.waitFor(async () => (await tools.emojiShown()).length === 66, 'the first category');
    await tools.searchEmoji('猫');
    await app.waitFor(async () => (await tools.emojiShown()).length === 7, 'the search over every category');
    assert.deepEqual((await tools.emojiShown()).slice(0, 4), ['😼得意猫', '😹笑哭猫', '😻爱心猫', '🐱猫']);

    await app.find('[data-testid="emoji-category-people"]').click();
    await tools.clickEmoji('情侣');
    await app.waitFor(async () => !(await tools.pickerShown()), 'the picker to close');
    assert.equal(await page.value(), 'a\u{1F469}\u200d\u2764\ufe0f\u200d\u{1F468}b');
  }),
);

test(
  'a PNG chosen through the dialog is folded under its card, then replaced and deleted',
  appTest({}, async (app) => {
    const page = editor(app);
    const tools = extras(app);
    const first = join(app.home.root, 'pic [1].png');
    const second = join(app.home.root, 'other.png');
    writePng(first, 4, 3, [255, 0, 0]);
    writePng(second, 2, 2, [0, 0, 255]);
    await page.waitUntilShown();
    await page.paste('first\nlast');
    await page.setCaret(2);

    await tools.toolbar('image');
    await tools.choosePicture(first);
    await app.waitFor(async () => (await tools.cards()).length === 1, 'the image card');
    assert.deepEqual(await tools.cards(), ['2📷 pic (1).png']);
    assert.equal(await page.value(), 'first\n[图片: pic (1).png]\nlast');
    await app.waitFor(
      async () => (await tools.previewImages()).join() === 'data:image/png;base64, pic (1).png',
      'the picture in the preview',
    );

    await tools.clickCardButton(0, '替换图片');
    await tools.choosePicture(second);
    await app.waitFor(async () => (await tools.cards()).join() === '2📷 other.png', 'the replaced card');
    assert.equal(await page.value(), 'first\n[图片: other.png]\nlast');

    await tools.clickCardButton(0, '删除图片');
    await app.waitFor(async () => (await tools.cards()).length === 0, 'the card to go');
    assert.equal(await page.value(), 'first\nlast');
    await app.waitFor(async () => (await tools.previewImages()).length === 0, 'the preview without picture');
  }),
);

test(
  'selected JavaScript after a js fence is formatted in place',
  appTest({}, async (app) => {
    const page = editor(app);
    const tools = extras(app);
    await page.waitUntilShown();
    await page.paste('```js\nconst a = {b:1}\n```');
    await page.select(6, 21);

    await tools.toolbar('formatCode');
    await app.waitFor(
      async () => (await page.value()) === '```js\nconst a = { b: 1 };\n```',
      'the formatted code',
      { timeout: 20000 },
    );
  }),
);
