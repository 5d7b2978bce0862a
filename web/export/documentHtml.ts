// The document's HTML at the moment of an export or copy, rendered from the tab's text.
import { MarkdownRenderer, renderMarkdownInSteps } from '../preview/MarkdownRenderer';
import type { ConversionStep } from '../preview/blockRenderer';
import { runAfterPaint } from '../preview/slicedWork';

/** Markdown to HTML in slices between which the page handles keys; rejects when conversion fails. */
export function renderMarkdownAsync(text: string): Promise<string> {
  if (text === '') return Promise.resolve('');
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

export { MarkdownRenderer };
