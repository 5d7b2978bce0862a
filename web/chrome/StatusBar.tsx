import { memo } from 'react';
import * as colours from '../ui/colours';

export interface StatusBarProps {
  tabCount: number;
  characters: number;
  lines: number;
  unsaved: boolean;
}

/** The footer line: tab count, the active text's counts, its saved state and fixed key hints. */
export const StatusBar = memo(function StatusBar({ tabCount, characters, lines, unsaved }: StatusBarProps) {
  return (
    <div
      data-testid="status-bar"
      className={`shrink-0 flex items-center justify-between gap-4 px-4 py-1 text-xs border-t whitespace-nowrap overflow-hidden ${colours.band} ${colours.muted} ${colours.divider}`}
    >
      <span data-testid="status-tabs">标签页: {tabCount}</span>
      <span data-testid="status-counts">
        字符数: {characters} | 行数: {lines}
      </span>
      <span>
        {unsaved ? (
          <span data-testid="status-saved" className="text-yellow-500">
            未保存
          </span>
        ) : (
          <span data-testid="status-saved" className="text-green-500">
            已保存
          </span>
        )}
        {' | '} Ctrl+S 保存 | Ctrl+Z 撤销 | Ctrl+A 全选
      </span>
    </div>
  );
});
