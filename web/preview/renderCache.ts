import { textHash } from './textHash';
/** One rendered text. The source text is kept so that two texts whose keys collide never share HTML. */
export interface RenderCacheEntry {
  html: string;
  /** Milliseconds since the epoch at which the entry was stored. */
  timestamp: number;
  text: string;
}

export const RENDER_CACHE_LIMIT = 50;
export const RENDER_CACHE_TTL_MS = 30_000;

/** "h" + base-36 of the text's hash; cheap enough to compute on every render. */
export function renderCacheKey(text: string): string {
  return 'h' + textHash(text).toString(36);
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
  ) {}

  get size(): number {
    return this.entries.size;
  }

  /** The HTML stored for exactly this text while it is fresh; otherwise undefined. */
  lookup(text: string, now: number): string | undefined {
    const entry = this.entries.get(renderCacheKey(text));
    if (!entry || entry.text !== text || now - entry.timestamp >= this.ttlMs) return undefined;
    return entry.html;
  }

  store(text: string, html: string, now: number): void {
    if (this.entries.size >= this.limit) {
      const oldest = this.entries.keys().next();
      if (!oldest.done) this.entries.delete(oldest.value);
    }
    // A key that is still present keeps its place in the insertion order.
    this.entries.set(renderCacheKey(text), { html, timestamp: now, text });
  }

  clear(): void {
    this.entries.clear();
  }
}

/** The page's one cache, shared by every tab and by the on-demand renders of exports and copies. */
export const renderCache = new RenderCache();
