import { describe, expect, it } from 'vitest';
import { ALL_EMOJI, EMOJI_CATEGORIES } from './emojiTable';
import { emojiPickerPosition, emojiShown } from './emojiSearch';

// The page's compile target predates Intl.Segmenter's typings; the runtime has it.
type GraphemeSegmenter = { segment(text: string): Iterable<unknown> };
const Segmenter = (Intl as unknown as { Segmenter: new (locale: string, o: object) => GraphemeSegmenter })
  .Segmenter;
const graphemes = (text: string) => [...new Segmenter('zh', { granularity: 'grapheme' }).segment(text)];

describe('emoji table', () => {
  it('has 588 items in ten categories, each inserting as one picture', () => {
    expect(EMOJI_CATEGORIES.map((c) => c.key)).toEqual([
      'smileys',
      'gestures',
      'people',
      'nature',
      'food',
      'activity',
      'places',
      'symbols',
      'objects',
      'flags',
    ]);
    expect(ALL_EMOJI).toHaveLength(588);
    const broken = ALL_EMOJI.filter((item) => graphemes(item.char).length !== 1).map((i) => i.name);
    expect(broken).toEqual([]);
    for (const c of EMOJI_CATEGORIES) expect(graphemes(c.icon)).toHaveLength(1);
  });

  it('keeps the joiner inside the joined sequences', () => {
    const byName = (name: string) => ALL_EMOJI.find((i) => i.name === name)?.char;
    expect(byName('情侣')).toBe('\u{1F469}\u200d\u2764\ufe0f\u200d\u{1F468}');
    expect(byName('牵手')).toBe('\u{1F9D1}\u200d\u{1F91D}\u200d\u{1F9D1}');
    expect(byName('海盗旗')).toBe('\u{1F3F4}\u200d\u2620\ufe0f');
    expect(byName('程序员')).toBe('\u{1F468}\u200d\u{1F4BB}');
  });
});

describe('emoji shown', () => {
  const shown = (category: string, search: string) =>
    emojiShown(EMOJI_CATEGORIES, ALL_EMOJI, category, search).map((i) => `${i.char}${i.name}`);

  it.each([
    ['猫', ['😼得意猫', '😹笑哭猫', '😻爱心猫', '🐱猫', '🐼熊猫', '🦉猫头鹰', '🐼熊猫']],
    ['ok', ['👌OK']],
    ['  OK ', ['👌OK']],
    ['xyz', []],
  ])('searching %j over the whole table', (search, expected) => {
    expect(shown('flags', search)).toEqual(expected);
  });

  it('shows the chosen category while the search is blank, the first for an unknown key', () => {
    expect(shown('flags', '   ')).toHaveLength(57);
    expect(shown('flags', '')[0]).toBe('🏳️白旗');
    expect(shown('nope', '')[0]).toBe('😀咧嘴笑');
  });

  it('is placed under its anchor and kept 340 px from the right edge', () => {
    expect(emojiPickerPosition({ left: 100, bottom: 40 }, 1280)).toEqual({ left: 100, top: 46 });
    expect(emojiPickerPosition({ left: 1200, bottom: 40 }, 1280)).toEqual({ left: 940, top: 46 });
  });
});
