// The sidebar's favourites and history lists. Both read the page state by selector: the history
// follows the active tab's versions, the favourites list the stored entries.
import { memo } from 'react';
import { commandBinding } from '../commands/registry';
import { TabStoreContext } from '../workspace/tabStore';
import { FilesContext } from './filesContext';
import { useStoreSelector } from '../workspace/store';
import { useActiveTabId } from '../workspace/tabStore';
import type { Favorite } from './favorites';
import { NO_VERSIONS, type VersionEntry, type VersionMap } from './versionHistory';
import type { Store } from '../workspace/store';
import { displayFileName } from '../workspace/fileDisplayName';

// Drawn outside the page's state (a sidebar on its own in tests) the lists show their empty state.
const NO_FAVORITES: Favorite[] = [];

function panelColours(darkMode: boolean) {
  return {
    muted: darkMode ? 'text-gray-400' : 'text-gray-500',
    hover: darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100',
    card: darkMode ? 'border-gray-700' : 'border-gray-200',
  };
}

/** A preview line: the text's start followed by "...", or "（空）..." for an empty text. */
export function previewLine(text: string, length: number): string {
  return `${text ? text.slice(0, length) : '（空）'}...`;
}

function EmptyHint({ text, hint, muted }: { text: string; hint?: string; muted: string }) {
  return (
    <div data-testid="sidebar-empty" className={`px-3 py-6 text-sm text-center ${muted}`}>
      <div>{text}</div>
      {hint && <div className="mt-1 text-xs">{hint}</div>}
    </div>
  );
}

export const FavoritesList = memo(function FavoritesList({ darkMode }: { darkMode: boolean }) {
  const { favorites = NO_FAVORITES } = FilesContext.use();
  const colours = panelColours(darkMode);
  if (favorites.length === 0)
    return <EmptyHint text="暂无收藏文档，点击上方按钮添加当前文档到收藏" muted={colours.muted} />;
  return (
    <div className="mt-2 space-y-2">
      {favorites.map((entry, index) => (
        <div
          key={`${entry.timestamp}-${index}`}
          data-testid="favorite-entry"
          className={`rounded border ${colours.card}`}
        >
          <button
            type="button"
            data-testid="favorite-open-entry"
            {...commandBinding('openFavorite', index)}
            className={`w-full text-left px-2 py-1.5 ${colours.hover}`}
            title={displayFileName(entry.path ?? entry.name)}
          >
            <div className="text-sm font-semibold truncate">{displayFileName(entry.name)}</div>
            <div className={`text-xs truncate ${colours.muted}`}>
              {previewLine(entry.contentSnapshot ?? entry.content ?? '', 60)}
            </div>
          </button>
          <div className="flex gap-1 px-2 pb-1.5">
            <button
              type="button"
              data-testid="favorite-open"
              {...commandBinding('openFavorite', index)}
              className="text-xs px-2 py-0.5 rounded text-blue-500 hover:bg-blue-500/10"
            >
              打开
            </button>
            <button
              type="button"
              data-testid="favorite-remove"
              {...commandBinding('removeFavorite', index)}
              className="text-xs px-2 py-0.5 rounded text-red-500 hover:bg-red-500/10"
            >
              删除
            </button>
          </div>
        </div>
      ))}
    </div>
  );
});

const versionTime = (timestamp: number) => new Date(timestamp).toLocaleString('zh-CN');

function EmptyHistory({ muted }: { muted: string }) {
  return (
    <EmptyHint
      text="暂无历史版本"
      hint="自动保存开启时，每次自动保存生成版本（默认 10 秒间隔）"
      muted={muted}
    />
  );
}

export const HistoryList = memo(function HistoryList({ darkMode }: { darkMode: boolean }) {
  const { tabStore } = TabStoreContext.use();
  const { versionStore } = FilesContext.use();
  const colours = panelColours(darkMode);
  if (!tabStore || !versionStore) return <EmptyHistory muted={colours.muted} />;
  return <ActiveTabHistory versionStore={versionStore} darkMode={darkMode} />;
});

function ActiveTabHistory({
  versionStore,
  darkMode,
}: {
  versionStore: Store<VersionMap>;
  darkMode: boolean;
}) {
  const activeTabId = useActiveTabId();
  const versions = useStoreSelector(versionStore, (map) => map.get(activeTabId) ?? NO_VERSIONS);
  const colours = panelColours(darkMode);
  if (versions.length === 0) return <EmptyHistory muted={colours.muted} />;
  const newestFirst: VersionEntry[] = [...versions].reverse();
  return (
    <div className="p-2 space-y-2">
      {newestFirst.map((entry) => (
        <button
          key={entry.id}
          type="button"
          data-testid="version-entry"
          {...commandBinding('restoreVersion', entry.id)}
          className={`w-full text-left rounded border px-2 py-1.5 ${colours.card} ${colours.hover}`}
        >
          <div className="text-xs font-medium">{versionTime(entry.timestamp)}</div>
          <div className={`text-xs truncate ${colours.muted}`}>{previewLine(entry.content, 80)}</div>
          <div className="text-xs text-blue-500">点击恢复到此版本</div>
        </button>
      ))}
    </div>
  );
}
