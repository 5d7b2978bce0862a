import { useEffect, useLayoutEffect, useRef, type CSSProperties } from 'react';
import { useIsHtmlDoc } from '../workspace/tabStore';
import { loadedPreviewPipeline, loadPreviewPipeline } from './previewPipelineLoader';
import { usePreviewOutput } from './previewSlice';
import type { WindowedDocument } from './windowedDocument';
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

  useLayoutEffect(() => {
    const container = documentRef.current;
    if (windowedRef.current && windowedRef.current.container !== container) {
      windowedRef.current.detach();
      windowedRef.current = null;
    }
    if (!container) return undefined;
    const pipeline = loadedPreviewPipeline();
    if (pipeline) return pipeline.showRenderedHtml(container, parsedHtml, windowedRef);
    // Nothing has been shown here before the pipeline loaded, so the empty document needs no
    // work; a notice given without converting (a note too large) waits for it.
    if (parsedHtml === '') return undefined;
    let active = true;
    let stop: (() => void) | undefined;
    loadPreviewPipeline().then(
      (loaded) => {
        if (active) stop = loaded.showRenderedHtml(container, parsedHtml, windowedRef);
      },
      (error: unknown) => console.error('预览渲染失败:', error),
    );
    return () => {
      active = false;
      stop?.();
    };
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
        loadedPreviewPipeline()?.followFragmentLink(
          event.nativeEvent,
          event.currentTarget,
          windowedRef.current?.window,
        )
      }
    />
  );
}
