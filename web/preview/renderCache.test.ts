import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RenderCache, renderCache, renderCacheKey } from './renderCache';
import { MarkdownRenderer } from './MarkdownRenderer';

// Every conversion that misses the cache ends in exactly one store.
const conversions = vi.spyOn(renderCache, 'store');

/** The same hash computed with exact integers, as the reference for the 32-bit arithmetic. */
function referenceKey(text: string): string {
  let h = 5381n;
  for (let i = 0; i < text.length; i++) h = (h * 33n + BigInt(text.charCodeAt(i))) % 2n ** 32n;
  return 'h' + h.toString(36);
}

describe('renderCacheKey', () => {
  it.each([
    ['abc', 'h3772q3'],
    ['', 'h45h'],
  ])('%j gives %s', (text, key) => {
    expect(renderCacheKey(text)).toBe(key);
  });

  it.each([
    ['a long text that wraps the 32-bit range many times', 'x'.repeat(10_000) + '\n# 标题 😀'],
    ['lone surrogates count as code units', '\ud83d a \ude00'],
  ])('matches exact arithmetic for %s', (_name, text) => {
    expect(renderCacheKey(text)).toBe(referenceKey(text));
  });
});

describe('RenderCache', () => {
  it('serves an entry for 30,000 ms after it was stored; a hit does not refresh it', () => {
    const cache = new RenderCache();
    cache.store('t', '<p>t</p>', 1_000);
    expect(cache.lookup('t', 30_999)).toBe('<p>t</p>');
    expect(cache.lookup('t', 31_000)).toBeUndefined();
    cache.store('t', '<p>t2</p>', 31_000);
    expect(cache.lookup('t', 60_999)).toBe('<p>t2</p>');
  });

  it('evicts in insertion order, and re-storing a present key keeps its place', () => {
    const cache = new RenderCache();
    for (let i = 0; i < 50; i++) cache.store(`t${i}`, `h${i}`, 0);
    cache.lookup('t0', 1); // a hit does not protect an entry
    cache.store('t1', 'h1 again', 2); // still second in line
    cache.store('t50', 'h50', 3);
    expect(cache.size).toBe(50);
    expect(cache.lookup('t0', 4)).toBeUndefined();
    cache.store('t51', 'h51', 5);
    expect(cache.lookup('t1', 6)).toBeUndefined();
    expect(cache.lookup('t2', 6)).toBe('h2');
  });

  it('removes the oldest entry even when the key being stored is already present', () => {
    const cache = new RenderCache();
    for (let i = 0; i < 50; i++) cache.store(`t${i}`, `h${i}`, 0);
    cache.store('t49', 'h49 again', 1);
    expect(cache.size).toBe(49);
    expect(cache.lookup('t0', 2)).toBeUndefined();
  });

  it('holds no more HTML than its budget, dropping the oldest first but never the newest', () => {
    const cache = new RenderCache(50, 30_000, 10);
    cache.store('old', '<p>1</p>', 0);
    cache.store('mid', '<p>2</p>', 0);
    expect([cache.lookup('old', 1), cache.lookup('mid', 1)]).toEqual([undefined, '<p>2</p>']);
    cache.store('mid', '<p>22</p>', 1);
    cache.store('big', '<p>far too long</p>', 2);
    expect(cache.size).toBe(1);
    expect(cache.lookup('big', 3)).toBe('<p>far too long</p>');
    // A re-stored key older than the rest is kept over them.
    const again = new RenderCache(50, 30_000, 20);
    again.store('a', '<p>a</p>', 0);
    again.store('b', '<p>b</p>', 0);
    again.store('a', '<p>a, longer</p>', 1);
    expect([again.lookup('a', 2), again.lookup('b', 2)]).toEqual(['<p>a, longer</p>', undefined]);
  });

  it('lets go of expired entries at the next store, which frees their share of the budget', () => {
    const cache = new RenderCache(50, 30_000, 40);
    cache.store('old', '<p>old</p>', 0);
    cache.store('kept', '<p>kept</p>', 10_000);
    cache.store('new', '<p>new</p>', 30_000);
    expect(cache.size).toBe(2);
    expect([cache.lookup('kept', 30_001), cache.lookup('new', 30_001)]).toEqual([
      '<p>kept</p>',
      '<p>new</p>',
    ]);
    // A re-stored entry counts from its new time, though it keeps its place.
    cache.store('kept', '<p>k</p>', 39_000);
    cache.store('later', '<p>l</p>', 60_000);
    expect(cache.size).toBe(2);
    expect([cache.lookup('kept', 60_001), cache.lookup('later', 60_001)]).toEqual(['<p>k</p>', '<p>l</p>']);
  });

  it('never answers one text with the HTML of another whose key collides', () => {
    // 33 × 'a' + 'z' = 33 × 'b' + 'Y'
    expect(renderCacheKey('az')).toBe(renderCacheKey('bY'));
    const cache = new RenderCache();
    cache.store('az', '<p>az</p>', 0);
    expect(cache.lookup('bY', 1)).toBeUndefined();
    cache.store('bY', '<p>bY</p>', 1);
    expect(cache.lookup('bY', 2)).toBe('<p>bY</p>');
    expect(cache.size).toBe(1);
  });
});

describe('MarkdownRenderer with the page cache', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(1_000_000);
    renderCache.clear();
    conversions.mockClear();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('converts a text once within 30 seconds and again after', () => {
    expect(MarkdownRenderer('# a')).toBe('<h1>a</h1>\n');
    vi.advanceTimersByTime(29_999);
    MarkdownRenderer('# a');
    expect(conversions).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    MarkdownRenderer('# a');
    expect(conversions).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(29_999);
    MarkdownRenderer('# a');
    expect(conversions).toHaveBeenCalledTimes(2);
  });

  it('forgets the first of fifty-one texts', () => {
    for (let i = 0; i <= 50; i++) MarkdownRenderer(`text ${i}`);
    conversions.mockClear();
    MarkdownRenderer('text 50');
    expect(conversions).not.toHaveBeenCalled();
    MarkdownRenderer('text 0');
    expect(conversions).toHaveBeenCalledTimes(1);
  });

  it('renders colliding texts each as itself', () => {
    expect(MarkdownRenderer('az')).toBe('<p>az</p>\n');
    expect(MarkdownRenderer('bY')).toBe('<p>bY</p>\n');
    expect(MarkdownRenderer('az')).toBe('<p>az</p>\n');
  });
});
