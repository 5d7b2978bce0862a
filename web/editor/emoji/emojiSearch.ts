import type { EmojiCategory, EmojiItem } from './emojiTable';

/**
 * What the picker's grid shows: with a search text, every item of the whole table whose name
 * contains it (case-insensitive, table order, duplicates kept); without one, the chosen category.
 */
export function emojiShown(
  categories: readonly EmojiCategory[],
  all: readonly EmojiItem[],
  categoryKey: string,
  search: string,
): readonly EmojiItem[] {
  const needle = search.trim().toLowerCase();
  if (needle !== '') return all.filter((item) => item.name.toLowerCase().includes(needle));
  return categories.find((c) => c.key === categoryKey)?.items ?? categories[0]?.items ?? [];
}

/** Left and top of the picker under its anchor, kept inside the window's width. */
export function emojiPickerPosition(anchor: { left: number; bottom: number }, windowWidth: number) {
  return { left: Math.max(0, Math.min(anchor.left, windowWidth - 340)), top: anchor.bottom + 6 };
}
