// Page objects for the workspace: the window's main column, the editor/preview split and the
// page's stored preferences.
import { Key, Origin } from 'selenium-webdriver';
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;

export function workspace(app) {
  return {
    async waitUntilShown() {
      await waitFor(() => app.exists(byTestId('app-shell')), 'the workspace to be shown');
    },

    /** The main column's background, as the browser computes it. */
    background: () =>
      app.script(
        `return getComputedStyle(document.querySelector('${byTestId('app-shell')}')).backgroundColor;`,
      ),

    /** The active document's text as the editor shows it. */
    text: () => app.script(`return document.querySelector('${byTestId('editor-textarea')}').value;`),

    async type(text) {
      await app.find(byTestId('editor-textarea')).sendKeys(text);
    },

    async undo() {
      await app.find(byTestId('editor-textarea')).sendKeys(Key.chord(Key.CONTROL, 'z'));
    },

    async redo() {
      await app.find(byTestId('editor-textarea')).sendKeys(Key.chord(Key.CONTROL, Key.SHIFT, 'z'));
    },

    /** The stored text of a preference key, or null. */
    stored: (key) => app.script('return localStorage.getItem(arguments[0]);', key),

    /** Sets a stored preference the way an earlier session would have left it. */
    store: (key, text) => app.script('localStorage.setItem(arguments[0], arguments[1]);', key, text),

    /** The editor column's share of the split container, in percent. */
    editorShare: () =>
      app.script(`
        const container = document.querySelector('.editor-preview-container');
        const column = document.querySelector('${byTestId('editor-column')}');
        return column.getBoundingClientRect().width / container.getBoundingClientRect().width * 100;`),

    /** Drags the split handle with the mouse to `percent` of the container's width. */
    async dragSplitTo(percent) {
      await waitFor(() => app.exists(byTestId('split-handle')), 'the split handle');
      const box = await app.script(`
        const r = document.querySelector('.editor-preview-container').getBoundingClientRect();
        return { left: r.left, width: r.width, top: r.top, height: r.height };`);
      const handle = app.find(byTestId('split-handle'));
      const x = Math.round(box.left + (box.width * percent) / 100);
      const y = Math.round(box.top + box.height / 2);
      await app.driver
        .actions({ async: true })
        .move({ origin: handle })
        .press()
        .move({ origin: Origin.VIEWPORT, x: x - 20, y })
        .move({ origin: Origin.VIEWPORT, x, y })
        .release()
        .perform();
    },
  };
}
