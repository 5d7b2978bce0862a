import type { MutableRefObject } from 'react';
import { changedChars, showBlocks, showBlocksInSteps, STEPPED_SHOW_CHARS } from './blockDom';
import { conversionOfHtml, isPartialConversion } from './shownConversions';
import { runAfterPaint } from './slicedWork';
import { WINDOWED_HTML_CHARS, WindowedDocument } from './windowedDocument';

/** Name of the performance measure of each update of the shown document. */
export const SHOW_MEASURE = 'quillmere:preview-show';

/**
 * Shows the sanitised `html` in `container`, replacing only the blocks that changed. A large change
 * (a note shown first, the highlighter's arrival) is shown a block per task from the top, so that
 * typing is handled while the browser lays the note out; the returned function stops that. A long
 * document is laid out only near the viewport, through the WindowedDocument kept in `windowed`.
 */
export function showRenderedHtml(
  container: HTMLElement,
  html: string,
  windowed: MutableRefObject<WindowedDocument | null>,
): (() => void) | undefined {
  const conversion = conversionOfHtml(html);
  const start = performance.now();
  const measure = () => performance.measure(SHOW_MEASURE, { start, end: performance.now() });
  // The first blocks of a note still converting belong to a long note: windowed as it will be.
  if (conversion && (html.length >= WINDOWED_HTML_CHARS || isPartialConversion(conversion))) {
    windowed.current ??= new WindowedDocument(container);
    windowed.current.show(conversion);
    measure();
    return undefined;
  }
  windowed.current?.detach();
  windowed.current = null;
  const blocks = conversion?.blocks;
  if (!blocks || changedChars(container, blocks) <= STEPPED_SHOW_CHARS) {
    showBlocks(container, html, blocks);
    measure();
    return undefined;
  }
  return runAfterPaint(showBlocksInSteps(container, html, blocks), measure, 0);
}
