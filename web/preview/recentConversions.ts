import type { BlockConversion } from './blockRenderer';
import { RENDER_CACHE_HTML_CHARS, RENDER_CACHE_LIMIT } from './renderCache';

/**
 * The same bounds as the render cache's. Conversions are added as their texts are stored there and
 * are dropped in the same order, so every HTML the cache answers still has its blocks here:
 * without them a view would show a long note as one piece of HTML, laid out whole.
 */
export const RECENT_CONVERSIONS = RENDER_CACHE_LIMIT;
export const RECENT_CONVERSION_HTML_CHARS = RENDER_CACHE_HTML_CHARS;

/**
 * The latest conversions by their joined HTML, bounded by count and by the HTML they hold, first
 * in, first out; a conversion added again keeps its place. The one added last is kept whatever
 * its size: it is the one the views are about to show. Unlike the cache's entries these do not
 * expire, so the document a view shows keeps its blocks however long it stays unchanged.
 */
export class RecentConversions {
  private readonly kept = new Map<string, BlockConversion>();
  private heldChars = 0;

  constructor(
    private readonly limit = RECENT_CONVERSIONS,
    private readonly htmlChars = RECENT_CONVERSION_HTML_CHARS,
  ) {}

  get size(): number {
    return this.kept.size;
  }

  add(conversion: BlockConversion): void {
    const { html } = conversion;
    if (this.kept.has(html)) {
      this.kept.set(html, conversion);
      return;
    }
    if (this.kept.size >= this.limit) this.dropOldest(html);
    this.kept.set(html, conversion);
    this.heldChars += html.length;
    while (this.heldChars > this.htmlChars && this.kept.size > 1) this.dropOldest(html);
  }

  /** The kept conversion whose joined HTML is `html`. */
  find(html: string): BlockConversion | undefined {
    return this.kept.get(html);
  }

  private dropOldest(keep: string): void {
    for (const html of this.kept.keys()) {
      if (html === keep) continue;
      this.kept.delete(html);
      this.heldChars -= html.length;
      return;
    }
  }
}
