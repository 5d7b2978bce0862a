// The emoji popover: a search over the Chinese names, the ten category buttons and a grid. It is
// created anew at every opening, so it starts on the first category with an empty search. The
// table is a chunk of its own, fetched on the first opening.

import { useDeferredValue, useEffect, useState, type CSSProperties } from 'react';
import type { EmojiCategory, EmojiItem } from './emojiTable';
import { emojiShown } from './emojiSearch';
import { commandBinding } from '../../commands/registry';

interface EmojiTable {
  categories: readonly EmojiCategory[];
  all: readonly EmojiItem[];
}

let tableLoad: Promise<EmojiTable> | null = null;

function loadEmojiTable(): Promise<EmojiTable> {
  tableLoad ??= import('./emojiTable').then(
    (m) => ({ categories: m.EMOJI_CATEGORIES, all: m.ALL_EMOJI }),
    (error: unknown) => {
      tableLoad = null;
      throw error;
    },
  );
  return tableLoad;
}

function useEmojiTable(): EmojiTable | null {
  const [table, setTable] = useState<EmojiTable | null>(null);
  useEffect(() => {
    let live = true;
    loadEmojiTable().then(
      (loaded) => live && setTable(loaded),
      (error: unknown) => console.error('表情加载失败', error),
    );
    return () => {
      live = false;
    };
  }, []);
  return table;
}

export interface EmojiPickerProps {
  darkMode: boolean;
}

/** The command that inserts the emoji its invocation names. */
export const INSERT_EMOJI = 'insertEmoji';

function panelClass(darkMode: boolean): string {
  const colours = darkMode
    ? 'bg-gray-800 border-gray-700 text-gray-100'
    : 'bg-white border-gray-200 text-gray-900';
  return `rounded-lg border shadow-xl p-2 ${colours}`;
}

function categoryButtonClass(selected: boolean, darkMode: boolean): string {
  const tint = selected
    ? darkMode
      ? 'bg-gray-600'
      : 'bg-blue-100'
    : darkMode
      ? 'hover:bg-gray-700'
      : 'hover:bg-gray-100';
  return `flex items-center justify-center rounded text-lg ${tint}`;
}

const EMOJI_FONT: CSSProperties = {
  fontFamily: '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif',
};

export function EmojiPicker({ darkMode }: EmojiPickerProps) {
  const table = useEmojiTable();
  const [search, setSearch] = useState('');
  const [categoryKey, setCategoryKey] = useState('smileys');
  const deferredSearch = useDeferredValue(search);
  const items = table ? emojiShown(table.categories, table.all, categoryKey, deferredSearch) : [];
  const searching = search.trim() !== '';
  const fieldClass = darkMode ? 'bg-gray-900 border-gray-600' : 'bg-white border-gray-300';

  return (
    <div data-testid="emoji-picker" className={panelClass(darkMode)} style={{ width: 320 }}>
      <input
        data-testid="emoji-search"
        autoFocus
        value={search}
        placeholder="搜索表情…"
        className={`w-full mb-2 px-2 py-1 text-sm rounded border outline-none ${fieldClass}`}
        onChange={(e) => setSearch(e.target.value)}
      />
      <div className="flex -mx-2 mb-2" style={EMOJI_FONT}>
        {table?.categories.map((c) => (
          <button
            key={c.key}
            type="button"
            data-testid={`emoji-category-${c.key}`}
            title={c.label}
            className={categoryButtonClass(!searching && c.key === categoryKey, darkMode)}
            style={{ width: 32, height: 32 }}
            onClick={() => {
              setCategoryKey(c.key);
              setSearch('');
            }}
          >
            {c.icon}
          </button>
        ))}
      </div>
      <div className="overflow-y-auto" style={{ maxHeight: 260 }}>
        {table && items.length === 0 ? (
          <div className="py-6 text-center text-sm text-gray-400">未找到相关表情</div>
        ) : (
          <div className="grid grid-cols-8" style={EMOJI_FONT}>
            {items.map((item, i) => (
              <button
                key={`${i}-${item.char}`}
                type="button"
                data-testid="emoji-item"
                title={item.name}
                className="flex items-center justify-center text-2xl rounded transition-transform hover:scale-110"
                style={{ width: 36, height: 36 }}
                {...commandBinding(INSERT_EMOJI, item.char)}
              >
                {item.char}
              </button>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
