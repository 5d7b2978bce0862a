import { Marked } from 'marked';
import { BlockRenderer, type BlockConversion } from './blockRenderer';
import { HtmlSanitizer } from './HtmlSanitizer';
import { highlighterVersion } from './highlighter';
import { renderCache } from './renderCache';
import { renderCodeBlock } from './renderCodeBlock';
import { setextShortcut } from './setextShortcut';

// GitHub-flavoured Markdown with hard line breaks; only the code-block renderer is ours (the
// setext shortcut changes speed, not results).
const markdown = new Marked();
markdown.setOptions({ gfm: true, breaks: true });
markdown.use({ renderer: { code: renderCodeBlock } }, setextShortcut);

/** A converter of its own, remembering nothing yet; the page uses one for all its conversions. */
export function createConverter(): BlockRenderer {
  return new BlockRenderer(markdown, HtmlSanitizer, highlighterVersion);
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
  const conversion = blockRenderer.convert(text);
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
