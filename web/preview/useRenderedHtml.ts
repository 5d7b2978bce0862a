import { useEffect, useMemo, useState } from 'react';
import { cachedMarkdown } from './MarkdownRenderer';
import { MAX_PREVIEW_CHARS, renderPreviewHtmlInSteps, TOO_LARGE_HTML } from './previewHtml';
import { runAfterPaint } from './slicedWork';

interface Settled {
  text: string;
  version: number;
  html: string;
}

/** Name of the performance measure of each conversion (from its scheduling to its end). */
export const CONVERSION_MEASURE = 'quillmere:preview-conversion';

/**
 * `text` rendered for the views while `shown`, else ''. `version` is the highlighter version the
 * caller has seen; a new one renders the text again.
 *
 * A text the cache answers (the empty one, a tab shown again) is rendered in the same render. Any
 * other is converted after the next paint, in slices between which the page handles keys and
 * paints, so the editor shows a newly opened or switched-to note at once and typing never queues
 * behind a long note's conversion. Until the conversion ends the previous result stays; once it
 * ends the value is exactly what `MarkdownRenderer` gives for the text. "Immediate" for a tab
 * switch means no debounce wait for the new text, not that its conversion shares the frame in
 * which the editor first shows it.
 */
export function useRenderedHtml(text: string, shown: boolean, version: number): string {
  const [settled, setSettled] = useState<Settled | null>(null);

  const ready = useMemo(() => {
    if (!shown) return '';
    // Not even hashed for the cache: that alone would hold the page.
    if (text.length > MAX_PREVIEW_CHARS) return TOO_LARGE_HTML;
    if (settled && settled.text === text && settled.version === version) return settled.html;
    return cachedMarkdown(text);
  }, [shown, text, version, settled]);

  const pending = ready === undefined;
  useEffect(() => {
    if (!pending) return undefined;
    const scheduled = performance.now();
    return runAfterPaint(renderPreviewHtmlInSteps(text), (html) => {
      performance.measure(CONVERSION_MEASURE, { start: scheduled, end: performance.now() });
      setSettled({ text, version, html });
    });
  }, [pending, text, version]);

  return ready ?? settled?.html ?? '';
}
