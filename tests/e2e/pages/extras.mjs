// Page object of the editor extras: the emoji picker, pictures with their cards and the
// formatting of selected code, each started from its toolbar button as the user would.
import { By } from 'selenium-webdriver';
import { deflateSync } from 'node:zlib';
import { writeFileSync } from 'node:fs';
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;

/** Writes a real PNG of `width` x `height` pixels of one colour to `path`. */
export function writePng(path, width, height, [r, g, b]) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([
    Buffer.from([0]),
    Buffer.from(Array.from({ length: width }, () => [r, g, b]).flat()),
  ]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  writeFileSync(
    path,
    Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]),
  );
}

export function extras(app) {
  return {
    /** Clicks the toolbar button of a command. */
    async toolbar(commandId) {
      const css = byTestId(`toolbar-${commandId}`);
      await waitFor(() => app.exists(css), `the toolbar button ${commandId}`);
      await app.find(css).click();
    },

    /**
     * Answers the file chooser the page has just requested. Under automation WebKit answers a
     * page's chooser request itself instead of showing the system dialog, with the files the
     * driver hands to the page's file input.
     */
    async choosePicture(path) {
      await app.find(byTestId('image-file-input')).sendKeys(path);
    },

    pickerShown: () => app.exists(byTestId('emoji-picker')),

    async searchEmoji(text) {
      await app.find(byTestId('emoji-search')).sendKeys(text);
    },

    /** The characters and names the picker's grid shows. */
    emojiShown: () =>
      app.script(
        `return [...document.querySelectorAll(arguments[0])].map((b) => b.textContent + b.title);`,
        byTestId('emoji-item'),
      ),

    async clickEmoji(name) {
      // The grid follows a change of category or search a render later.
      const css = `${byTestId('emoji-item')}[title="${name}"]`;
      await waitFor(() => app.exists(css), `the emoji ${name}`);
      await app.driver.findElement(By.css(css)).click();
    },

    /** The labels of the image cards, top to bottom. */
    cards: () =>
      app.script(
        `return [...document.querySelectorAll(arguments[0])].map((c) => c.textContent);`,
        byTestId('image-card'),
      ),

    async clickCardButton(index, title) {
      const cards = await app.driver.findElements(By.css(byTestId('image-card')));
      await cards[index].findElement(By.css(`button[title="${title}"]`)).click();
    },

    /** The pictures of the preview, as the start of their addresses. */
    previewImages: () =>
      app.script(
        `return [...document.querySelectorAll('[data-testid="preview-pane"] img')].map((i) => i.getAttribute('src').slice(0, 22) + ' ' + i.getAttribute('alt'));`,
      ),
  };
}
