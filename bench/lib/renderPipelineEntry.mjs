// Bundled for the web view by bench/render.mjs: times the page's conversion pipeline against
// marked alone on the same text, inside WebKit's own engine and DOM.
import { Marked } from 'marked';
import { HtmlSanitizer } from '../../web/preview/HtmlSanitizer.ts';
import { loadHighlighter } from '../../web/preview/highlighter.ts';
import { convertMarkdown } from '../../web/preview/MarkdownRenderer.ts';
import { parseInBlocks } from '../../web/preview/markdownBlocks.ts';
import { setextShortcut } from '../../web/preview/setextShortcut.ts';

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Median of `runs` timed runs after one untimed warm-up (none when `runs` is 1). */
function measure(run, runs) {
  if (runs > 1) run();
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return median(times);
}

window.renderPipelineBench = async (text, runs, referenceRuns) => {
  const raw = new Marked({ gfm: true, breaks: true });
  // The pipeline's own way of running marked, without code blocks of its own or sanitising.
  const fast = new Marked({ gfm: true, breaks: true }, setextShortcut);
  const figures = {
    pipeline: measure(() => convertMarkdown(text), runs),
    pieces: measure(() => parseInBlocks(fast, text), runs),
  };
  const rawHtml = parseInBlocks(fast, text);
  figures.sanitiser = measure(() => HtmlSanitizer(rawHtml), runs);
  await loadHighlighter();
  figures.highlighted = measure(() => convertMarkdown(text), runs);
  figures.marked = referenceRuns > 0 ? measure(() => raw.parse(text), referenceRuns) : null;
  return figures;
};
