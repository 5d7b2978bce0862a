// Bundled for the web view by bench/render.mjs: times the page's conversion pipeline against
// marked alone on the same text, inside WebKit's own engine and DOM.
import { Marked } from 'marked';
import { HtmlSanitizer } from '../../web/preview/HtmlSanitizer.ts';
import { loadHighlighter } from '../../web/preview/highlighter.ts';
import { createConverter } from '../../web/preview/MarkdownRenderer.ts';
import { parseInBlocks } from '../../web/preview/markdownBlocks.ts';
import { setextShortcut } from '../../web/preview/setextShortcut.ts';

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Median of `runs` timed runs after one untimed warm-up (none when `runs` is 1). */
function measure(run, runs) {
  if (runs > 1) run(-1);
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    run(i);
    times.push(performance.now() - start);
  }
  return median(times);
}

/** The text with one character typed in the middle of a line half-way through. */
function typedInMiddle(text, i) {
  const at = text.indexOf('\n', text.length >> 1);
  return text.slice(0, at) + ' ' + 'abcdefgh'[(i + 8) % 8] + text.slice(at);
}

function pipelineFigures(text, runs) {
  const converter = createConverter();
  converter.convert(text);
  return {
    // A first conversion: nothing remembered.
    cold: measure(() => createConverter().convert(text), runs),
    // A keystroke: the previous conversion's blocks are at hand.
    keystroke: measure((i) => converter.convert(typedInMiddle(text, i)), runs),
  };
}

window.renderPipelineBench = async (text, runs, referenceRuns) => {
  const raw = new Marked({ gfm: true, breaks: true });
  // The pipeline's own way of running marked, without code blocks of its own or sanitising.
  const fast = new Marked({ gfm: true, breaks: true }, setextShortcut);
  const figures = {
    pipeline: pipelineFigures(text, runs),
    pieces: measure(() => parseInBlocks(fast, text), runs),
  };
  const rawHtml = parseInBlocks(fast, text);
  figures.sanitiser = measure(() => HtmlSanitizer(rawHtml), runs);
  await loadHighlighter();
  figures.highlighted = pipelineFigures(text, runs);
  figures.marked = referenceRuns > 0 ? measure(() => raw.parse(text), referenceRuns) : null;
  return figures;
};

/**
 * A note with one tag left open near its top: how much HTML the block converter gives the
 * sanitiser against the one pass of the whole text (which sanitises its HTML once), and the time
 * of both ways.
 */
window.openTagBench = (text, runs) => {
  const fast = new Marked({ gfm: true, breaks: true }, setextShortcut);
  const wholeHtml = parseInBlocks(fast, text);
  const counted = createConverter();
  counted.convert(text);
  return {
    ratio: counted.sanitisedChars / wholeHtml.length,
    block: measure(() => createConverter().convert(text), runs),
    whole: measure(() => HtmlSanitizer(parseInBlocks(fast, text)), runs),
  };
};
