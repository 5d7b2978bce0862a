import { describe, expect, it } from 'vitest';
import type { BlockConversion } from './blockRenderer';
import { RecentConversions } from './recentConversions';
import { RenderCache } from './renderCache';

/** A conversion of `text` whose HTML is the text in a paragraph, one block per character. */
function conversion(text: string): BlockConversion {
  const blocks = [...text].map((c) => `<i>${c}</i>`);
  return { blocks, lines: blocks.map(() => 0), html: `<p>${blocks.join('')}</p>` };
}

describe('RecentConversions', () => {
  it.each([
    ['keeps up to its count, oldest out first', 3, 1_000, ['a', 'b', 'c', 'd'], ['b', 'c', 'd']],
    ['keeps no more HTML than its budget', 9, 40, ['a', 'bb', 'c', 'dd'], ['c', 'dd']],
    [
      'keeps the last added even when it alone is over the budget',
      9,
      40,
      ['a', 'b', 'x'.repeat(20)],
      ['x'.repeat(20)],
    ],
    ['keeps the place of a text added again', 9, 45, ['a', 'b', 'a', 'c'], ['a', 'b', 'c']],
  ])('%s', (_name, limit, chars, added, kept) => {
    const recent = new RecentConversions(limit, chars);
    for (const text of added) recent.add(conversion(text));
    const found = [...new Set(added)].filter((text) => recent.find(conversion(text).html));
    expect(found).toEqual(kept);
    expect(recent.size).toBe(kept.length);
  });

  it('answers with the conversion added last for an HTML', () => {
    const recent = new RecentConversions();
    const first = conversion('a');
    const again = conversion('a');
    recent.add(first);
    recent.add(again);
    expect(recent.find(first.html)).toBe(again);
    expect(recent.find('<p>none</p>')).toBeUndefined();
  });

  // The views find the blocks of what the cache answers here: a cached long note without them
  // would be laid out whole.
  it.each([
    ['new texts only', ['a', 'bb', 'c', 'dd', 'e']],
    ['a text stored again after others', ['a', 'b', 'a', 'c', 'dd', 'a', 'e']],
    ['a large text between small ones', ['a', 'x'.repeat(12), 'b', 'a', 'c']],
    ['more texts than the count', ['a', 'b', 'c', 'd', 'b', 'e', 'f', 'g']],
  ])('holds every conversion the cache of the same bounds answers: %s', (_name, texts) => {
    const cache = new RenderCache(4, 30_000, 60);
    const recent = new RecentConversions(4, 60);
    texts.forEach((text, now) => {
      const converted = conversion(text);
      cache.store(text, converted.html, now);
      recent.add(converted);
      for (const seen of texts) {
        const html = cache.lookup(seen, now);
        if (html !== undefined) expect(recent.find(html)?.html).toBe(html);
      }
    });
  });
});
