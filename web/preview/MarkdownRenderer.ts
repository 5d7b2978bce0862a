import { Marked } from 'marked';
import { BlockRenderer, type BlockConversion } from './blockRenderer';
import { HtmlSanitizer, SANITIZER_ALLOWED_TAGS } from './HtmlSanitizer';
import { highlighterVersion } from './highlighter';
import { renderCache } from './renderCache';
import { limitBlockNesting } from './nestingLimit';
import { renderCodeBlock } from './renderCodeBlock';
import { setextShortcut } from './setextShortcut';

// GitHub-flavoured Markdown with hard line breaks; only the code-block renderer is ours (the
// setext shortcut changes speed, not results).
const markdown = new Marked();
markdown.setOptions({ gfm: true, breaks: true });
markdown.use({ renderer: { code: renderCodeBlock } }, setextShortcut);
limitBlockNesting(markdown);

/** Only code blocks change when the highlighter arrives; every one starts with this. */
const holdsCodeBlock = (raw: string) => raw.includes('<pre><code');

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
// changed. Few, because each holds a whole note.
const RECENT_CONVERSIONS = 4;
const recentConversions: BlockConversion[] = [];

/** The blocks that `html` was joined from, when it is one of the latest conversions. */
export function blocksOfHtml(html: string): readonly string[] | undefined {
  return recentConversions.find((conversion) => conversion.html === html)?.blocks;
}

/**
 * Markdown to sanitised HTML without the render cache; blocks unchanged since the previous
 * conversion are reused. Throws when the text cannot be converted.
 */
export function convertMarkdown(text: string): string {
  return remember(blockRenderer.convert(text));
}

function remember(conversion: BlockConversion): string {
  recentConversions.unshift(conversion);
  recentConversions.length = Math.min(recentConversions.length, RECENT_CONVERSIONS);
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
 * `MarkdownRenderer` with the conversion spread over steps (see BlockRenderer.convertInSteps);
 * the result and what the cache holds afterwards are the same. Throws from a step when the text
 * cannot be converted.
 */
export function* renderMarkdownInSteps(text: string): Generator<void, string, void> {
  const cached = cachedMarkdown(text);
  if (cached !== undefined) return cached;
  const html = remember(yield* blockRenderer.convertInSteps(text));
  renderCache.store(text, html, Date.now());
  return html;
}
