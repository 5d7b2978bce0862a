import { useEffect, useLayoutEffect, useRef, type CSSProperties } from 'react';
import { useIsHtmlDoc } from '../workspace/tabStore';
import { changedChars, showBlocks, showBlocksInSteps, STEPPED_SHOW_CHARS } from './blockDom';
import { followFragmentLink } from './fragmentLinks';
import { conversionOfHtml, isPartialConversion } from './MarkdownRenderer';
import { usePreviewOutput } from './previewSlice';
import { runAfterPaint } from './slicedWork';
import { WINDOWED_HTML_CHARS, WindowedDocument } from './windowedDocument';
import './previewContent.css';

/** Name of the performance measure of each update of the shown document. */
export const SHOW_MEASURE = 'quillmere:preview-show';

export const HTML_PREVIEW_TITLE = 'HTML 预览（沙箱模式，脚本已禁用）';

const FRAME_STYLE: CSSProperties = {
  width: '100%',
  height: '100%',
  minHeight: 400,
  border: 'none',
  background: '#ffffff',
};

/**
 * The document as the views show it. An HTML document runs in a frame whose empty sandbox grants
 * nothing: no scripts, no forms, no navigation of the page, an origin of its own. Markdown shows
 * as the sanitised `parsedHtml`, which is applied block by block so that an edit re-parses only
 * the blocks it changed; React leaves that element's children alone. While a large change is
 * being shown, the top part of the document is already the new one and the rest the previous.
 * A long document is laid out only near the viewport (see WindowedDocument).
 */
export function RenderedDocument({ className }: { className: string }) {
  const isHtmlDoc = useIsHtmlDoc();
  const { previewContent, parsedHtml } = usePreviewOutput();
  const documentRef = useRef<HTMLDivElement | null>(null);
  const windowedRef = useRef<WindowedDocument | null>(null);

  // A large change (a note shown first, the highlighter's arrival) is shown a block per task from
  // the top, so that typing is handled while the browser lays the note out.
  useLayoutEffect(() => {
    const container = documentRef.current;
    if (windowedRef.current && windowedRef.current.container !== container) {
      windowedRef.current.detach();
      windowedRef.current = null;
    }
    if (!container) return undefined;
    const conversion = conversionOfHtml(parsedHtml);
    const start = performance.now();
    const measure = () => performance.measure(SHOW_MEASURE, { start, end: performance.now() });
    // The first blocks of a note still converting belong to a long note: windowed as it will be.
    if (conversion && (parsedHtml.length >= WINDOWED_HTML_CHARS || isPartialConversion(conversion))) {
      windowedRef.current ??= new WindowedDocument(container);
      windowedRef.current.show(conversion);
      measure();
      return undefined;
    }
    windowedRef.current?.detach();
    windowedRef.current = null;
    const blocks = conversion?.blocks;
    if (!blocks || changedChars(container, blocks) <= STEPPED_SHOW_CHARS) {
      showBlocks(container, parsedHtml, blocks);
      measure();
      return undefined;
    }
    return runAfterPaint(showBlocksInSteps(container, parsedHtml, blocks), measure, 0);
  }, [parsedHtml, isHtmlDoc]);

  useEffect(
    () => () => {
      windowedRef.current?.detach();
      windowedRef.current = null;
    },
    [],
  );

  if (isHtmlDoc) {
    return (
      <iframe
        data-testid="html-preview-frame"
        sandbox=""
        srcDoc={previewContent}
        title={HTML_PREVIEW_TITLE}
        style={FRAME_STYLE}
      />
    );
  }
  return (
    <div
      data-testid="rendered-document"
      ref={documentRef}
      className={className}
      onClick={(event) =>
        followFragmentLink(event.nativeEvent, event.currentTarget, windowedRef.current?.window)
      }
    />
  );
}
