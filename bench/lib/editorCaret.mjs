// Placing the caret in the middle of a long note the way a user gets there: the view scrolls to
// the line, the text area takes up the lines around it, then the caret is set.
import { waitFor } from '../../tests/e2e/app.mjs';

/** Puts the caret at the start of display line `line` of the editor. */
export async function caretToLine(app, line) {
  await app.script(
    `const area = document.querySelector('[data-testid="editor-textarea"]');
     const scroll = document.querySelector('[data-testid="editor-scroll"]');
     scroll.scrollTop = arguments[0] * parseFloat(getComputedStyle(area).lineHeight) - scroll.clientHeight / 2;`,
    line,
  );
  return waitFor(
    () =>
      app.script(
        `const area = document.querySelector('[data-testid="editor-textarea"]');
         const first = Math.round(parseFloat(area.style.top) / parseFloat(getComputedStyle(area).lineHeight));
         const lines = area.value.split('\\n');
         if (first > arguments[0] || first + lines.length <= arguments[0]) return false;
         const offset = lines.slice(0, arguments[0] - first).join('\\n').length + (arguments[0] > first ? 1 : 0);
         area.focus();
         area.setSelectionRange(offset, offset);
         return true;`,
        line,
      ),
    'the text area to hold the middle of the note',
  );
}
