// Page object of the editor: the text area with its highlighted lines, gutter and image cards.
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;
const TEXT_AREA = byTestId('editor-textarea');

export function editor(app) {
  return {
    async waitUntilShown() {
      await waitFor(() => app.exists(TEXT_AREA), 'the editor to be shown');
    },

    /** Types into the text area with real key presses. */
    async type(...keys) {
      await app.find(TEXT_AREA).sendKeys(...keys);
    },

    /**
     * Presses keys on the keyboard, into whatever holds the focus. Unlike `type`, the driver does
     * not first put the caret at the end of the text area when the page last moved it. A chord
     * is an array: its keys are held down together, as [Key.CONTROL, Key.HOME].
     */
    async press(...keys) {
      const actions = app.driver.actions({ async: true });
      for (const key of keys) {
        if (!Array.isArray(key)) {
          actions.sendKeys(key);
          continue;
        }
        for (const held of key) actions.keyDown(held);
        for (const held of [...key].reverse()) actions.keyUp(held);
      }
      await actions.perform();
    },

    /**
     * Replaces the whole text, as pasting a document over a selection of everything would. It
     * writes the text area, so the text it replaces must lie in it whole: no line of thousands of
     * characters, which the text area holds only as a window of columns.
     */
    paste: (text) =>
      app.script(
        `const area = document.querySelector(arguments[1]);
         const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
         area.focus();
         setValue.call(area, arguments[0]);
         area.setSelectionRange(arguments[0].length, arguments[0].length);
         area.dispatchEvent(new Event('input', { bubbles: true }));`,
        text,
        TEXT_AREA,
      ),

    /** Puts the caret at a display offset, as a click there would. */
    setCaret: (offset) =>
      app.script(
        'const a = document.querySelector(arguments[0]); a.focus(); a.setSelectionRange(arguments[1], arguments[1]);',
        TEXT_AREA,
        offset,
      ),

    /** Selects display offsets `start` to `end`, as a drag over them would. */
    select: (start, end) =>
      app.script(
        'const a = document.querySelector(arguments[0]); a.focus(); a.setSelectionRange(arguments[1], arguments[2]);',
        TEXT_AREA,
        start,
        end,
      ),

    /** Scrolls the editor so that line `index` (0-based) is near the top of the view. */
    scrollToLine: (index) =>
      app.script(
        `const scroll = document.querySelector(arguments[1]);
         const area = document.querySelector(arguments[2]);
         scroll.scrollTop = arguments[0] * parseFloat(getComputedStyle(area).lineHeight);`,
        index,
        byTestId('editor-scroll'),
        TEXT_AREA,
      ),

    /** The editor's view: its scroll offset and height, the height of a line and the space above
     * the first line, in pixels. */
    view: () =>
      app.script(
        `const scroll = document.querySelector(arguments[0]);
         const area = document.querySelector(arguments[1]);
         return {
           scrollTop: scroll.scrollTop,
           height: scroll.clientHeight,
           lineHeight: parseFloat(getComputedStyle(area).lineHeight),
           inset: parseFloat(getComputedStyle(area).paddingTop),
         };`,
        byTestId('editor-scroll'),
        TEXT_AREA,
      ),

    /** Clicks with the mouse at the end of the highlighted text of line `index`. */
    async clickLineEnd(index) {
      const box = await app.script(
        `const rows = [...document.querySelector(arguments[1]).firstElementChild.children];
         const row = rows.find((r) => Math.round(parseFloat(r.style.top) / parseFloat(r.style.height)) === arguments[0]);
         const range = document.createRange();
         range.selectNodeContents(row);
         const r = range.getBoundingClientRect();
         return { x: Math.round(r.right + 20), y: Math.round(r.top + r.height / 2) };`,
        index,
        byTestId('editor-highlight'),
      );
      await app.driver
        .actions({ async: true })
        .move({ origin: 'viewport', x: box.x, y: box.y })
        .click()
        .perform();
    },

    /** The highlighted text of line `index`, or null while it is not drawn. */
    highlightedLine: (index) =>
      app.script(
        `const rows = [...document.querySelector(arguments[1]).firstElementChild.children];
         const row = rows.find((r) => Math.round(parseFloat(r.style.top) / parseFloat(r.style.height)) === arguments[0]);
         return row ? row.textContent : null;`,
        index,
        byTestId('editor-highlight'),
      ),

    value: () => app.script('return document.querySelector(arguments[0]).value;', TEXT_AREA),

    caret: () =>
      app.script(
        'const a = document.querySelector(arguments[0]); return [a.selectionStart, a.selectionEnd];',
        TEXT_AREA,
      ),

    /** The texts of the drawn highlight lines, by line index. */
    highlightedLines: () =>
      app.script(`
        const rows = [...document.querySelector('${byTestId('editor-highlight')}').firstElementChild.children];
        return rows.map((row) => row.textContent);`),

    /** The numbers of the drawn gutter lines. */
    gutterNumbers: () =>
      app.script(`
        const rows = [...document.querySelector('${byTestId('editor-gutter')}').firstElementChild.children];
        return rows.map((row) => row.textContent);`),

    /**
     * Where line `index` sits in each layer, in window pixels: the text area's line box (from its
     * padding and line height), the highlighted line and its number; and the width of the
     * highlighted text beside the width the text area's font gives the same characters.
     */
    lineGeometry: (index) =>
      app.script(
        `const area = document.querySelector(arguments[1]);
         const style = getComputedStyle(area);
         const lineHeight = parseFloat(style.lineHeight);
         const areaBox = area.getBoundingClientRect();
         const row = document.querySelector(arguments[2]).firstElementChild.children[arguments[0]];
         const number = document.querySelector(arguments[3]).firstElementChild.children[arguments[0]];
         // Caret positions before the first and after the last character: the boxes of the
         // spans in between (inline code has a padded background) do not count.
         const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
         const texts = [];
         while (walker.nextNode()) texts.push(walker.currentNode);
         const edge = (node, offset) => {
           const range = document.createRange();
           range.setStart(node, offset);
           return range.getBoundingClientRect().left;
         };
         const last = texts[texts.length - 1];
         const text = { left: edge(texts[0], 0), width: edge(last, last.length) - edge(texts[0], 0) };
         const canvas = document.createElement('canvas').getContext('2d');
         canvas.font = style.fontSize + ' ' + style.fontFamily;
         return {
           lineHeight,
           areaTop: areaBox.top + parseFloat(style.paddingTop) + arguments[0] * lineHeight,
           areaLeft: areaBox.left + parseFloat(style.paddingLeft),
           rowTop: row.getBoundingClientRect().top,
           rowLeft: text.left,
           numberTop: number.getBoundingClientRect().top,
           numberHeight: number.getBoundingClientRect().height,
           textWidth: text.width,
           fontWidth: canvas.measureText(row.textContent).width,
         };`,
        index,
        TEXT_AREA,
        byTestId('editor-highlight'),
        byTestId('editor-gutter'),
      ),

    /** Pastes `text` at the caret as the web view does for Ctrl+V: a paste event carrying it,
     * then, unless the page took the paste over, the text inserted at the selection. */
    pasteAtCaret: (text) =>
      app.script(
        `const area = document.querySelector(arguments[1]);
         const data = new DataTransfer();
         data.setData('text/plain', arguments[0]);
         const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
         if (area.dispatchEvent(event)) document.execCommand('insertText', false, arguments[0]);`,
        text,
        TEXT_AREA,
      ),

    imageCards: () =>
      app.script(
        `return [...document.querySelectorAll('${byTestId('image-card')}')].map((c) => c.textContent);`,
      ),
  };
}
