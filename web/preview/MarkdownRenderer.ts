import {
  BlockRenderer,
  type BlockConversion,
  type ConversionStep,
  type SteppedBounds,
} from './blockRenderer';
import { pageConversionWorker, type ConversionWorker } from './conversionWorkerClient';
import { HtmlSanitizer, SANITIZER_ALLOWED_TAGS } from './HtmlSanitizer';
import { highlighterVersion, loadedHighlighter } from './highlighter';
import { RecentConversions } from './recentConversions';
import { renderCache, renderCacheKey, textCheck } from './renderCache';
import { FRESH_TASK } from './slicedWork';
import { markdown } from './markdownConfig';

/** Only code blocks change when the highlighter arrives; every one starts with this. */
export const holdsCodeBlock = (raw: string) => raw.includes('<pre><code');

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

// The block lists of the latest conversions, so that a view can replace only the blocks an edit
// changed.
const recentConversions = new RecentConversions();

let partialConversion: BlockConversion | undefined;

/** The conversion (blocks and their Markdown lines) that gave `html`, when it is one of the latest. */
export function conversionOfHtml(html: string): Readonly<BlockConversion> | undefined {
  if (partialConversion?.html === html) return partialConversion;
  return recentConversions.find(html);
}

/** Whether `conversion` holds only the first blocks of a conversion still under way. */
export function isPartialConversion(conversion: Readonly<BlockConversion>): boolean {
  return conversion === partialConversion;
}

/** The first blocks of a conversion still under way, as HTML a view can show until it ends. */
export function rememberPartial(blocks: readonly string[], lines: readonly number[]): string {
  partialConversion = { blocks: [...blocks], lines: [...lines], html: blocks.join('') };
  return partialConversion.html;
}

/**
 * Markdown to sanitised HTML without the render cache; blocks unchanged since the previous
 * conversion are reused. Throws when the text cannot be converted.
 */
export function convertMarkdown(text: string): string {
  return remember(blockRenderer.convert(text));
}

function remember(conversion: BlockConversion): string {
  recentConversions.add(conversion);
  return conversion.html;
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

/** The cached HTML of `text` while it is fresh ('' for the empty text); undefined otherwise. */
export function cachedMarkdown(text: string): string | undefined {
  return text === '' ? '' : renderCache.lookup(text, Date.now());
}

/**
 * HTML of this size goes through the sanitiser in one call, which cannot be interrupted: well
 * within a frame's worth of work for the engine, and far above any block of a real note.
 */
export const MAX_SANITISE_CHARS = 1_000_000;

let worker: ConversionWorker | null | undefined;

/** Bounds of the preview's conversions: the worker where the platform runs one, else none. */
function bounds(progress?: SteppedBounds['progress']): SteppedBounds | undefined {
  if (worker === undefined) worker = pageConversionWorker() ?? null;
  if (!worker || worker.unavailable) return undefined;
  return { remote: worker, maxSanitiseChars: MAX_SANITISE_CHARS, progress };
}

/**
 * Whether the page needs the highlighter for the preview `html`: only code blocks use it, and a
 * note of prose never pays for its code (in the page and again in the worker).
 */
export function wantsHighlighter(html: string): boolean {
  return loadedHighlighter() !== undefined || holdsCodeBlock(html);
}

/** Has the conversion worker ready for the next preview (it is ended while the page idles). */
export function warmConversionWorker(): void {
  if (worker === undefined) worker = pageConversionWorker() ?? null;
  worker?.warm(highlighterVersion() > 0);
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
  partialConversion = undefined;
  const html = remember(conversion);
  yield FRESH_TASK;
  const key = renderCacheKey(text);
  yield FRESH_TASK;
  // A highlighter that arrived meanwhile has emptied the cache for highlighted renders: plain code
  // stored now would answer them until the text changed.
  if (highlighterVersion() === version)
    renderCache.storeKeyed({ key, check: textCheck(text) }, html, Date.now());
  return html;
}
