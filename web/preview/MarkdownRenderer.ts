import { Marked } from 'marked';
import { HtmlSanitizer } from './HtmlSanitizer';
import { parseInBlocks } from './markdownBlocks';
import { renderCache } from './renderCache';
import { renderCodeBlock } from './renderCodeBlock';
import { setextShortcut } from './setextShortcut';

// GitHub-flavoured Markdown with hard line breaks; only the code-block renderer is ours (the
// setext shortcut changes speed, not results).
const markdown = new Marked();
markdown.setOptions({ gfm: true, breaks: true });
markdown.use({ renderer: { code: renderCodeBlock } }, setextShortcut);

/** Markdown to sanitised HTML without the cache. Throws when the text cannot be converted. */
export function convertMarkdown(text: string): string {
  return HtmlSanitizer(parseInBlocks(markdown, text));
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
