// Page object of the find bar in the editor column.
import { Key } from 'selenium-webdriver';
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;

export function findBar(app) {
  return {
    isOpen: () => app.exists(byTestId('find-bar')),

    async waitUntilOpen() {
      await waitFor(() => app.exists(byTestId('find-bar')), 'the find bar to open');
      // The search field takes the focus a frame after the bar opens.
      await waitFor(
        () => app.script('return document.activeElement?.hasAttribute("data-find-input") === true'),
        'the search field to take the focus',
      );
    },

    /** Types into whatever holds the focus (the search field after opening). */
    async press(...keys) {
      await app.driver
        .actions({ async: true })
        .sendKeys(...keys)
        .perform();
    },

    async typeReplacement(text) {
      await app.find(byTestId('replace-input')).sendKeys(text);
    },

    status: () =>
      app.script(`return document.querySelector('${byTestId('find-status')}')?.textContent ?? null;`),

    async waitForStatus(text) {
      let last;
      await waitFor(
        async () => (last = await this.status()) === text,
        `the find status "${text}" (last: "${last}")`,
      );
    },

    async click(title) {
      await app.find(`${byTestId('find-bar')} button[title="${title}"]`).click();
    },

    /** The text selected in the editor's text area and whether the area has the focus. */
    editorSelection: () =>
      app.script(`
        const area = document.querySelector('${byTestId('editor-textarea')}');
        return { text: area.value.slice(area.selectionStart, area.selectionEnd), focused: document.activeElement === area };`),

    fieldFocused: () => app.script('return document.activeElement?.hasAttribute("data-find-input") === true'),

    /** The texts the editor draws as the current match. */
    drawnMatch: () =>
      app.script(
        `return [...document.querySelectorAll('${byTestId('find-current-match')}')].map((mark) => mark.textContent);`,
      ),

    /** Whether line `index` lies inside the editor's visible part. */
    lineInView: (index) =>
      app.script(
        `const scroll = document.querySelector('${byTestId('editor-scroll')}');
         const area = document.querySelector('${byTestId('editor-textarea')}');
         const lineHeight = parseFloat(getComputedStyle(area).lineHeight);
         const top = 8 + arguments[0] * lineHeight;
         return top >= scroll.scrollTop && top + lineHeight <= scroll.scrollTop + scroll.clientHeight;`,
        index,
      ),

    toast: () => app.script(`return document.querySelector('${byTestId('toast')}')?.textContent ?? null;`),

    ctrl: (key) => Key.chord(Key.CONTROL, key),
  };
}
