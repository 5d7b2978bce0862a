import { useMemo, type CSSProperties } from 'react';
import { useAppContext } from '../workspace/AppContext';
import './previewContent.css';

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
 * as the sanitised `parsedHtml`.
 */
export function RenderedDocument({ className }: { className: string }) {
  const { isHtmlDoc, previewContent, parsedHtml, darkMode } = useAppContext();
  const markup = useMemo(() => ({ __html: parsedHtml }), [parsedHtml]);
  const classes = darkMode ? `${className} preview-content-dark` : className;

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
  return <div data-testid="rendered-document" className={classes} dangerouslySetInnerHTML={markup} />;
}
