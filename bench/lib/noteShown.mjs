// Whether a pasted note has reached the editor, read where a user sees it: the status bar's line
// count. The editor draws picture cards only for the lines in view, so they cannot tell.
import { waitFor } from '../../tests/e2e/app.mjs';

const shownLines = async (app) => {
  const counts = await app.find('[data-testid="status-counts"]').getText();
  return Number(/行数: (\d+)/.exec(counts)?.[1] ?? -1);
};

/** Waits until the status bar counts `lines` lines. */
export function waitForLines(app, lines, what = 'the note to be shown') {
  return waitFor(async () => (await shownLines(app)) === lines, what, { timeout: 60000 });
}
