import {
  BlockRenderer,
  type BlockConversion,
  type ConversionStep,
  type SteppedBounds,
} from './blockRenderer';
import { pageConversionWorker } from './conversionWorkerClient';
import { HtmlSanitizer, SANITIZER_ALLOWED_TAGS } from './HtmlSanitizer';
import { holdsCodeBlock, highlighterVersion } from './highlighter';
import { cachedMarkdown, renderCache, renderCacheKey, textCheck } from './renderCache';
import { forgetPartial, rememberConversion } from './shownConversions';
import { FRESH_TASK } from './slicedWork';
import { markdown } from './markdownConfig';

/** A converter of its own, remembering nothing yet; the page uses one for all its conversions. */
export function createConverter(): BlockRenderer {
  return new BlockRenderer(
    markdown,
    HtmlSanitizer,
    highlighterVersion,
    undefined,
    holdsCodeBlock,
    new Set(SANITIZER_ALLOWED_TAGS),
  );
}

const blockRenderer = createConverter();

/**
 * Markdown to sanitised HTML without the render cache; blocks unchanged since the previous
 * conversion are reused. Throws when the text cannot be converted.
 */
export function convertMarkdown(text: string): string {
  return rememberConversion(blockRenderer.convert(text));
}

/**
 * Markdown to sanitised HTML, answered from the render cache for 30 seconds.
 * Throws when conversion or sanitising fails; callers that show the result contain that.
 */
export function MarkdownRenderer(text: string): string {
  if (text === '') return '';
  const cached = renderCache.lookup(text, Date.now());
  if (cached !== undefined) return cached;
  const html = convertMarkdown(text);
  renderCache.store(text, html, Date.now());
  return html;
}

/**
 * HTML of this size goes through the sanitiser in one call, which cannot be interrupted: well
 * within a frame's worth of work for the engine, and far above any block of a real note.
 */
export const MAX_SANITISE_CHARS = 1_000_000;

/** Bounds of the preview's conversions: the worker where the platform runs one, else none. */
function bounds(progress?: SteppedBounds['progress']): SteppedBounds | undefined {
  const worker = pageConversionWorker();
  if (!worker || worker.unavailable) return undefined;
  return { remote: worker, maxSanitiseChars: MAX_SANITISE_CHARS, progress };
}

/**
 * `MarkdownRenderer` with the conversion spread over steps (see BlockRenderer.convertInSteps);
 * the result and what the cache holds afterwards are the same. Where the page can start a
 * worker, marked runs there under a time limit and a step may yield its pending answer. Throws
 * from a step when the text cannot be converted (PreviewTooLargeError when it is too large or
 * too complex). `progress` is told the blocks done so far while the worker converts the rest.
 */
export function* renderMarkdownInSteps(
  text: string,
  progress?: SteppedBounds['progress'],
): Generator<ConversionStep, string, unknown> {
  const cached = cachedMarkdown(text);
  if (cached !== undefined) return cached;
  // The lookup hashed the whole text: the conversion goes on in a task of its own.
  yield FRESH_TASK;
  const limits = bounds(progress);
  if (!limits) return yield* rememberAndCacheInSteps(text, yield* blockRenderer.convertInSteps(text));
  let finished = false;
  try {
    const conversion = yield* blockRenderer.convertInSteps(text, limits);
    finished = true;
    return yield* rememberAndCacheInSteps(text, conversion);
  } finally {
    if (!finished) limits.remote.cancelPending();
  }
}

/**
 * Remembers a finished conversion's blocks, then caches its HTML. Each step hashes a whole long
 * text or its HTML once, several milliseconds for a long note: each in a task of its own.
 */
function* rememberAndCacheInSteps(
  text: string,
  conversion: BlockConversion,
): Generator<ConversionStep, string, unknown> {
  // The conversion has just ended, at the highlighter version it was made for.
  const version = highlighterVersion();
  yield FRESH_TASK;
  forgetPartial();
  const html = rememberConversion(conversion);
  yield FRESH_TASK;
  const key = renderCacheKey(text);
  yield FRESH_TASK;
  // A highlighter that arrived meanwhile has emptied the cache for highlighted renders: plain code
  // stored now would answer them until the text changed.
  if (highlighterVersion() === version)
    renderCache.storeKeyed({ key, check: textCheck(text) }, html, Date.now());
  return html;
}
