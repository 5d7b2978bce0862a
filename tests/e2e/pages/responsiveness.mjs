// Page object of the page's responsiveness: a heartbeat that records the longest time the page's
// thread did not get to run a timer, and the time a key takes to reach the text area.
import { waitFor } from '../app.mjs';

const TEXT_AREA = '[data-testid="editor-textarea"]';

export function responsiveness(app) {
  return {
    /** Starts the heartbeat; `longestGap` reports from then on. */
    start: () =>
      app.script(`
        const beat = (window.__heartbeat = { last: performance.now(), longest: 0 });
        const tick = () => {
          const now = performance.now();
          beat.longest = Math.max(beat.longest, now - beat.last);
          beat.last = now;
          setTimeout(tick, 5);
        };
        setTimeout(tick, 5);`),

    /** The longest time in ms between two heartbeats so far (the current one included). */
    longestGap: () =>
      app.script('const b = window.__heartbeat; return Math.max(b.longest, performance.now() - b.last);'),

    /**
     * Types `keys` at the end of the text area (which holds the lines in view) and waits until it
     * holds them; the time from sending the first key to seeing all, in ms, measured by the test.
     */
    async keyAnswer(keys, { timeout }) {
      await app.script(
        'const a = document.querySelector(arguments[0]); a.focus(); a.setSelectionRange(a.value.length, a.value.length);',
        TEXT_AREA,
      );
      const start = performance.now();
      await app.find(TEXT_AREA).sendKeys(keys);
      await waitFor(
        () =>
          app.script(
            'return document.querySelector(arguments[0]).value.includes(arguments[1])',
            TEXT_AREA,
            keys,
          ),
        `the keys ${keys} in the text area`,
        { timeout, interval: 10 },
      );
      return performance.now() - start;
    },
  };
}
