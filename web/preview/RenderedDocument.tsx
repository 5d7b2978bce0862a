import { useLayoutEffect, useRef, type CSSProperties } from 'react';
import { useAppContext } from '../workspace/AppContext';
import { showBlocks } from './blockDom';
import { blocksOfHtml } from './MarkdownRenderer';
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
 * the blocks it changed; React leaves that element's children alone.
 */
export function RenderedDocument({ className }: { className: string }) {
  const { isHtmlDoc, previewContent, parsedHtml, darkMode } = useAppContext();
  const documentRef = useRef<HTMLDivElement | null>(null);
  const classes = darkMode ? `${className} preview-content-dark` : className;

  useLayoutEffect(() => {
    const start = performance.now();
    if (documentRef.current) showBlocks(documentRef.current, parsedHtml, blocksOfHtml(parsedHtml));
    performance.measure(SHOW_MEASURE, { start, end: performance.now() });
  }, [parsedHtml, isHtmlDoc]);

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
  return <div data-testid="rendered-document" ref={documentRef} className={classes} />;
}
