// The document's HTML at the moment of an export or copy, rendered from the tab's text. The
// converter is loaded on first use when the preview has not loaded it yet.
import type { ConversionStep } from '../preview/blockRenderer';
import { loadPreviewPipeline, type PreviewPipeline } from '../preview/previewPipelineLoader';
import { runAfterPaint } from '../preview/slicedWork';

/** Markdown to HTML in slices between which the page handles keys; rejects when conversion fails. */
export async function renderMarkdownAsync(text: string): Promise<string> {
  if (text === '') return '';
  const { renderMarkdownInSteps } = await loadPreviewPipeline();
  return new Promise((resolve, reject) => {
    function* guarded(): Generator<ConversionStep, void, unknown> {
      try {
        resolve(yield* renderMarkdownInSteps(text));
      } catch (error) {
        reject(error);
      }
    }
    runAfterPaint(guarded(), () => undefined);
  });
}

/** The converter and the sanitiser; rejects when their script cannot be loaded. */
export function documentConverter(): Promise<PreviewPipeline> {
  return loadPreviewPipeline();
}
