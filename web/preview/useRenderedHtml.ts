import { useEffect, useMemo, useRef, useState } from 'react';
import { MAX_PREVIEW_CHARS, renderPreviewHtmlInSteps, TOO_LARGE_HTML } from './previewHtml';
import { cachedMarkdown } from './renderCache';
import { rememberPartial } from './shownConversions';
import { afterPaint, runAfterPaint } from './slicedWork';

interface Settled {
  text: string;
  version: number;
  html: string;
}

export interface RenderedHtml {
  html: string;
  /** The first conversion of this view is under way; `html` is '' or the first blocks of it. */
  firstConversion: boolean;
}

/** Name of the performance measure of each conversion (from its scheduling to its end). */
export const CONVERSION_MEASURE = 'quillmere:preview-conversion';

/**
 * HTML of the first blocks that fills more than the first screen. While nothing has been shown
 * yet, the top of a long note shows once this much of it is converted, before the rest is.
 */
export const FIRST_SCREEN_HTML_CHARS = 16_384;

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
 * which the editor first shows it. Before any conversion has ended (a note opened with the
 * program), the note's first blocks show while the rest is still converted.
 */
export function useRenderedHtml(text: string, shown: boolean, version: number): RenderedHtml {
  const [settled, setSettled] = useState<Settled | null>(null);
  const [partial, setPartial] = useState<Settled | null>(null);
  const anySettled = useRef(false);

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
    let earlyChars = anySettled.current ? -1 : 0;
    const progress = (blocks: readonly string[], lines: readonly number[]) => {
      if (earlyChars < 0) return;
      earlyChars += blocks[blocks.length - 1].length;
      if (earlyChars < FIRST_SCREEN_HTML_CHARS) return;
      earlyChars = -1;
      setPartial({ text, version, html: rememberPartial(blocks, lines) });
    };
    let stopShow: (() => void) | undefined;
    const stopConversion = runAfterPaint(renderPreviewHtmlInSteps(text, progress), (html) => {
      performance.measure(CONVERSION_MEASURE, { start: scheduled, end: performance.now() });
      const settle = () => {
        anySettled.current = true;
        setPartial(null);
        setSettled({ text, version, html });
      };
      // A new version of a shown document is handed over at the start of a frame: laying out its
      // changed blocks and painting them then fall into two frames, with keys handled between,
      // rather than into one long stretch just after the user stopped typing.
      if (anySettled.current) stopShow = afterPaint(settle);
      else settle();
    });
    return () => {
      stopConversion();
      stopShow?.();
    };
  }, [pending, text, version]);

  // Like a settled result, the first blocks stay shown while a newer text converts: a key typed
  // during a long note's first conversion must not empty the view until that text's own first
  // blocks arrive, and the same blocks shown again cost the view nothing.
  return useMemo(
    () => ({
      html: ready ?? settled?.html ?? partial?.html ?? '',
      firstConversion: pending && settled === null,
    }),
    [ready, settled, partial, pending],
  );
}
