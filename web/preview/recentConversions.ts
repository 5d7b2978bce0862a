import type { BlockConversion } from './blockRenderer';

/** Conversions kept at most; a view showing a cached text finds its blocks among them. */
export const RECENT_CONVERSIONS = 4;
/**
 * Characters of HTML the kept conversions hold at most, about two versions of a 1 MB note: each
 * holds a whole note, and typing into a long note would otherwise keep four of them.
 */
export const RECENT_CONVERSION_HTML_CHARS = 3_000_000;

/**
 * The latest conversions, newest first, bounded by count and by the HTML they hold. The newest is
 * kept whatever its size: it is the one the views are about to show.
 */
export class RecentConversions {
  private readonly kept: BlockConversion[] = [];

  constructor(
    private readonly limit = RECENT_CONVERSIONS,
    private readonly htmlChars = RECENT_CONVERSION_HTML_CHARS,
  ) {}

  get size(): number {
    return this.kept.length;
  }

  add(conversion: BlockConversion): void {
    // A text converted again (its cache entry expired) replaces its older copy instead of holding
    // the same note twice.
    const same = this.kept.findIndex((kept) => kept.html === conversion.html);
    if (same !== -1) this.kept.splice(same, 1);
    this.kept.unshift(conversion);
    let chars = 0;
    let count = 0;
    for (const kept of this.kept) {
      chars += kept.html.length;
      if (count > 0 && (count >= this.limit || chars > this.htmlChars)) break;
      count++;
    }
    this.kept.length = count;
  }

  /** The kept conversion whose joined HTML is `html`. */
  find(html: string): BlockConversion | undefined {
    return this.kept.find((conversion) => conversion.html === html);
  }
}
