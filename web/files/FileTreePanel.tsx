// The folder tree's floating panel. Only "关闭" closes it: a press elsewhere leaves it open, so the
// user can open one file after another. Only the rows of open folders are drawn.
import { ChevronDown, ChevronRight, File, Folder } from 'lucide-react';
import type { ReactNode } from 'react';
import { SettingsContext } from '../workspace/workspaceContexts';
import { FilesContext } from './filesContext';
import type { FileTreeEntry, FileTreeLevel } from './folderTree';
import { displayFileName } from '../workspace/fileDisplayName';

const EMPTY_TREE: FileTreeLevel = new Map();

export function FileTreePanel() {
  const { darkMode } = SettingsContext.use();
  const { fileTreeFiles, setFileTreeFiles, expandedFolders, toggleFolder, openFileFromTree } =
    FilesContext.use();
  const colours = darkMode
    ? 'bg-gray-800 border-gray-700 text-gray-100'
    : 'bg-white border-gray-200 text-gray-800';
  const border = darkMode ? 'border-gray-700' : 'border-gray-200';
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  const muted = darkMode ? 'text-gray-400' : 'text-gray-500';

  const renderFileTree = (level: FileTreeLevel, prefix = ''): ReactNode[] =>
    [...level].map(([segment, entry]: [string, FileTreeEntry]) => {
      const key = prefix ? `${prefix}/${segment}` : segment;
      if (entry.type === 'folder') {
        const open = expandedFolders.get(key) === true;
        return (
          <div key={key}>
            <button
              type="button"
              data-testid="file-tree-folder"
              className={`w-full flex items-center gap-1 px-2 py-1 text-sm text-left ${hover}`}
              title={displayFileName(segment)}
              onClick={(event) => {
                event.stopPropagation();
                toggleFolder(key);
              }}
            >
              {open ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
              <Folder size={14} className="shrink-0 text-yellow-500" />
              <span className="truncate">{displayFileName(segment)}</span>
            </button>
            {open && <div style={{ paddingLeft: 16 }}>{renderFileTree(entry.children, key)}</div>}
          </div>
        );
      }
      return (
        <button
          key={key}
          type="button"
          data-testid="file-tree-file"
          className={`w-full flex items-center gap-1 px-2 py-1 text-sm text-left ${hover}`}
          title={displayFileName(entry.path)}
          onClick={(event) => {
            event.stopPropagation();
            openFileFromTree(entry);
          }}
        >
          <File size={14} className="shrink-0 text-blue-500" />
          <span className="truncate">{displayFileName(segment)}</span>
        </button>
      );
    });

  return (
    <div
      data-menu
      data-testid="file-tree-panel"
      className={`file-tree-panel fixed rounded-lg border shadow-lg ${colours}`}
      style={{ top: 70, right: 20, width: 320, zIndex: 50 }}
      onClick={(event) => event.stopPropagation()}
    >
      <div className={`flex items-center gap-2 px-3 py-2 border-b ${border}`}>
        <Folder size={16} className="text-yellow-500" />
        <span className="flex-1 text-sm font-medium">文件目录</span>
        <button
          type="button"
          data-testid="file-tree-close"
          className={`text-xs px-2 py-0.5 rounded ${muted} ${hover}`}
          onClick={() => setFileTreeFiles(EMPTY_TREE)}
        >
          关闭
        </button>
      </div>
      <div className="overflow-y-auto py-1" style={{ maxHeight: 320 }}>
        {renderFileTree(fileTreeFiles)}
      </div>
    </div>
  );
}
