import { textHash } from './textHash';
/**
 * One rendered text. Instead of the text itself (a whole note per version) the entry keeps its
 * length and a second, independent hash, so that two texts whose keys collide do not share HTML.
 */
export interface RenderCacheEntry {
  html: string;
  /** Milliseconds since the epoch at which the entry was stored. */
  timestamp: number;
  check: string;
}

/** A text's cache key and check (see `renderCacheKey`, `textCheck`). */
export interface TextKeys {
  key: string;
  check: string;
}

export const RENDER_CACHE_LIMIT = 50;
export const RENDER_CACHE_TTL_MS = 30_000;
/**
 * Characters of HTML the cache holds at most, about two versions of a 1 MB note: without it fifty
 * versions of a long note typed into would each keep their whole HTML. The newest entry is kept
 * whatever its size.
 */
export const RENDER_CACHE_HTML_CHARS = 3_000_000;

/** "h" + base-36 of the text's hash; cheap enough to compute on every render. */
export function renderCacheKey(text: string): string {
  return 'h' + textHash(text).toString(36);
}

/**
 * The length and a 53-bit hash of the text (two 32-bit multiplicative lanes, mixed at the end),
 * computed with a multiplier and a pass unrelated to `renderCacheKey`'s.
 */
export function textCheck(text: string): string {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return `${text.length}:${(4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36)}`;
}

/**
 * Insertion-ordered cache of rendered HTML. A hit neither refreshes an entry's age nor moves it,
 * so eviction is strictly first in, first out.
 */
export class RenderCache {
  private readonly entries = new Map<string, RenderCacheEntry>();

  constructor(
    private readonly limit = RENDER_CACHE_LIMIT,
    private readonly ttlMs = RENDER_CACHE_TTL_MS,
    private readonly htmlChars = RENDER_CACHE_HTML_CHARS,
  ) {}

  private heldChars = 0;

  get size(): number {
    return this.entries.size;
  }

  /** The HTML stored for exactly this text while it is fresh; otherwise undefined. */
  lookup(text: string, now: number): string | undefined {
    const entry = this.entries.get(renderCacheKey(text));
    if (!entry || now - entry.timestamp >= this.ttlMs || entry.check !== textCheck(text)) return undefined;
    return entry.html;
  }

  store(text: string, html: string, now: number): void {
    this.storeKeyed({ key: renderCacheKey(text), check: textCheck(text) }, html, now);
  }

  /** `store` for a text whose key and check are already computed. */
  storeKeyed({ key, check }: TextKeys, html: string, now: number): void {
    this.dropExpired(now);
    if (this.entries.size >= this.limit) this.dropOldest();
    const present = this.entries.get(key);
    if (present) this.heldChars -= present.html.length;
    // A key that is still present keeps its place in the insertion order.
    this.entries.set(key, { html, timestamp: now, check });
    this.heldChars += html.length;
    while (this.heldChars > this.htmlChars && this.entries.size > 1) this.dropOldest(key);
  }

  /**
   * Expired entries are never answered again; left in place, each would keep a whole note's HTML
   * until enough newer ones pushed it out.
   */
  private dropExpired(now: number): void {
    for (const [key, entry] of this.entries) {
      if (now - entry.timestamp < this.ttlMs) continue;
      this.entries.delete(key);
      this.heldChars -= entry.html.length;
    }
  }

  /** Removes the first inserted entry other than `keep`'s. */
  private dropOldest(keep?: string): void {
    for (const [key, entry] of this.entries) {
      if (key === keep) continue;
      this.entries.delete(key);
      this.heldChars -= entry.html.length;
      return;
    }
  }

  clear(): void {
    this.entries.clear();
    this.heldChars = 0;
  }
}

/** The page's one cache, shared by every tab and by the on-demand renders of exports and copies. */
export const renderCache = new RenderCache();

/** The cached HTML of `text` while it is fresh ('' for the empty text); undefined otherwise. */
export function cachedMarkdown(text: string): string | undefined {
  return text === '' ? '' : renderCache.lookup(text, Date.now());
}
