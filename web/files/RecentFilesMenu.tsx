import { ChevronRight, Clock, FileText } from 'lucide-react';
import { SettingsContext } from '../workspace/workspaceContexts';
import { displayFileName } from '../workspace/fileDisplayName';
import { FilesContext } from './filesContext';
import { commandBinding } from '../commands/registry';

/** Where the menu's top left corner goes, in window coordinates. */
export interface RecentFilesPlacement {
  left: number;
  top: number;
}

// Without a menu to open under (the command run by other means), the top right of the window.
const CORNER = { top: 70, right: 20 };

/**
 * The recent files, opened from the toolbar's open menu. It is a tracked popup (`data-menu`) and
 * keeps its clicks from the page, so only a press outside every menu or a re-open closes it.
 */
export function RecentFilesMenu({ placement }: { placement?: RecentFilesPlacement | null }) {
  const { darkMode } = SettingsContext.use();
  const { recentFiles } = FilesContext.use();
  const colours = darkMode
    ? 'bg-gray-800 border-gray-700 text-gray-100'
    : 'bg-white border-gray-200 text-gray-800';
  const border = darkMode ? 'border-gray-700' : 'border-gray-200';
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  const muted = darkMode ? 'text-gray-400' : 'text-gray-500';

  return (
    <div
      data-menu
      data-testid="recent-files-menu"
      className={`recent-files-menu fixed w-72 rounded-lg border shadow-lg ${colours}`}
      style={{ ...(placement ?? CORNER), zIndex: 50 }}
      onClick={(event) => event.stopPropagation()}
    >
      <div className={`flex items-center gap-2 px-3 py-2 border-b ${border}`}>
        <Clock size={16} />
        <span className="flex-1 text-sm font-medium">最近文件</span>
        {recentFiles.length > 0 && (
          <button
            type="button"
            data-testid="recent-files-clear"
            className={`text-xs px-2 py-0.5 rounded ${muted} ${hover}`}
            {...commandBinding('clearRecentFiles')}
          >
            清空
          </button>
        )}
      </div>
      <div className="max-h-64 overflow-y-auto py-1">
        {recentFiles.length === 0 ? (
          <div className={`px-3 py-4 text-sm text-center ${muted}`}>暂无最近文件</div>
        ) : (
          recentFiles.map((entry, index) => (
            <button
              key={`${index}:${entry.path ?? entry.name}`}
              type="button"
              data-testid="recent-file"
              title={displayFileName(entry.path ?? entry.name)}
              className={`w-full flex items-center gap-2 px-3 py-2 text-sm text-left ${hover}`}
              {...commandBinding('openRecentFile', index)}
            >
              <FileText size={16} className="shrink-0" />
              <span className="flex-1 truncate">{displayFileName(entry.name)}</span>
              <ChevronRight size={14} className={`shrink-0 ${muted}`} />
            </button>
          ))
        )}
      </div>
    </div>
  );
}
