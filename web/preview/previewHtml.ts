import type { ConversionStep, SteppedBounds } from './blockRenderer';
import { pageConversionWorker } from './conversionWorkerClient';
import { escapeHtml } from './escapeHtml';
import { loadedPreviewPipeline, loadPreviewPipeline, type PreviewPipeline } from './previewPipelineLoader';
import { PreviewTooLargeError } from './previewTooLargeError';

export const RENDER_FAILURE_PREFIX = '预览渲染失败：';
export const TOO_LARGE_NOTICE = '文档过大或过于复杂，无法预览';
/** Longer notes are not converted at all: cutting them alone would hold the page too long. */
export const MAX_PREVIEW_CHARS = 5_000_000;

/** What the views show instead of a note too large or too complex to convert. */
export const TOO_LARGE_HTML = `<p class="preview-too-large" data-testid="preview-too-large">${TOO_LARGE_NOTICE}</p>`;

// Only the first line: converters append advice for their own developers below it.
function failureMessage(error: unknown): string {
  return (error instanceof Error ? error.message : String(error)).split('\n', 1)[0];
}

/**
 * The HTML the views show for a Markdown text, a share of the work per step. A text that cannot
 * be converted (a nesting deep enough to exhaust the stack, for one) yields a short notice instead
 * of an exception, so one bad document never takes the page and the other tabs down; the next
 * change renders afresh.
 */
export function* renderPreviewHtmlInSteps(
  text: string,
  progress?: SteppedBounds['progress'],
): Generator<ConversionStep, string, unknown> {
  if (text.length > MAX_PREVIEW_CHARS) return TOO_LARGE_HTML;
  try {
    let pipeline = loadedPreviewPipeline();
    if (!pipeline) {
      // The first conversion waits for the converter's script; its worker loads meanwhile.
      pageConversionWorker()?.startAhead();
      pipeline = (yield loadPreviewPipeline()) as PreviewPipeline;
    }
    return yield* pipeline.renderMarkdownInSteps(text, progress);
  } catch (error) {
    if (error instanceof PreviewTooLargeError) return TOO_LARGE_HTML;
    return failureHtml(error);
  }
}

function failureHtml(error: unknown): string {
  console.error('预览渲染失败:', error);
  return `<p class="preview-render-error" data-testid="preview-render-error">${escapeHtml(
    RENDER_FAILURE_PREFIX + failureMessage(error),
  )}</p>`;
}
