// The folder tree's floating panel. Only "关闭" closes it: a press elsewhere leaves it open, so the
// user can open one file after another. Only the rows of open folders are drawn.
import { ChevronDown, ChevronRight, File, Folder } from 'lucide-react';
import type { ReactNode } from 'react';
import { commandBinding } from '../commands/registry';
import * as colours from '../ui/colours';
import { FilesContext } from './filesContext';
import {
  CLOSE_FILE_TREE,
  OPEN_TREE_FILE,
  TOGGLE_TREE_FOLDER,
  type FileTreeEntry,
  type FileTreeLevel,
} from './folderTree';
import { displayFileName } from '../workspace/fileDisplayName';

export function FileTreePanel() {
  const { fileTreeFiles, expandedFolders } = FilesContext.use();
  const border = colours.divider;
  const hover = colours.rowHover;
  const muted = colours.muted;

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
              {...commandBinding(TOGGLE_TREE_FOLDER, key)}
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
          {...commandBinding(OPEN_TREE_FILE, entry.path)}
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
      className={`file-tree-panel fixed rounded-lg border shadow-lg ${colours.menu}`}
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
          {...commandBinding(CLOSE_FILE_TREE)}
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
