import { escapeHtml } from './escapeHtml';
import { MarkdownRenderer } from './MarkdownRenderer';

export const RENDER_FAILURE_PREFIX = '预览渲染失败：';

// Only the first line: converters append advice for their own developers below it.
function failureMessage(error: unknown): string {
  return (error instanceof Error ? error.message : String(error)).split('\n', 1)[0];
}

/**
 * The HTML the views show for a Markdown text. A text that cannot be converted (a nesting deep
 * enough to exhaust the stack, for one) yields a short notice instead of an exception, so one bad
 * document never takes the page and the other tabs down; the next change renders afresh.
 */
export function renderPreviewHtml(text: string): string {
  try {
    return MarkdownRenderer(text);
  } catch (error) {
    console.error('预览渲染失败:', error);
    return `<p class="preview-render-error" data-testid="preview-render-error">${escapeHtml(
      RENDER_FAILURE_PREFIX + failureMessage(error),
    )}</p>`;
  }
}
