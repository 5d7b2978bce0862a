// Everything the page loads with its converter, in one script (see previewPipelineLoader.ts).
export { HtmlSanitizer } from './HtmlSanitizer';
export { MarkdownRenderer, renderMarkdownInSteps } from './MarkdownRenderer';
export { followFragmentLink } from './fragmentLinks';
export { showRenderedHtml } from './showRenderedHtml';
