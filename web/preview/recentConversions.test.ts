import { describe, expect, it } from 'vitest';
import type { BlockConversion } from './blockRenderer';
import { RecentConversions } from './recentConversions';

function conversion(...blocks: string[]): BlockConversion {
  return { blocks, lines: blocks.map(() => 1), html: blocks.join('') };
}

/** The joined HTML of what `recent` still finds among `candidates`. */
function found(recent: RecentConversions, candidates: BlockConversion[]): string[] {
  return candidates.filter((c) => recent.find(c.html) === c).map((c) => c.html);
}

describe('RecentConversions', () => {
  const a = conversion('<p>a</p>');
  const b = conversion('<p>b</p>', '<p>bb</p>');
  const c = conversion('<p>c</p>');
  const d = conversion('<p>d</p>');
  const e = conversion('<p>e</p>');
  const huge = conversion('<p>', 'x'.repeat(40), '</p>');

  it.each([
    ['keeps the newest four', 4, 1_000, [a, b, c, d, e], [b, c, d, e]],
    ['drops the oldest past the HTML budget', 4, 30, [a, b, c, d], [c, d]],
    ['keeps the newest even when it alone is over the budget', 4, 30, [a, b, huge], [huge]],
    ['drops all older ones behind a newest that fills the budget', 4, 48, [a, huge], [huge]],
  ])('%s', (_name, limit, chars, added, kept) => {
    const recent = new RecentConversions(limit, chars);
    for (const conversion of added) recent.add(conversion);
    expect(found(recent, [a, b, c, d, e, huge])).toEqual(kept.map((k) => k.html));
    expect(recent.size).toBe(kept.length);
  });

  it('holds a text converted again once, as its newest conversion', () => {
    const recent = new RecentConversions(4, 1_000);
    const again = conversion('<p>a</p>');
    for (const conversion of [a, b, again]) recent.add(conversion);
    expect(recent.size).toBe(2);
    expect(recent.find(a.html)).toBe(again);
    expect(recent.find('<p>nothing</p>')).toBeUndefined();
  });
});
