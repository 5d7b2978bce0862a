import { Download, FilePlus, FolderOpen, Save, X } from 'lucide-react';
import * as colours from '../ui/colours';
import { CommandMenuList, type CommandMenuGroups } from './CommandMenuList';
import { MENU_ROOM, placeMenu, windowSize, type MenuPosition } from '../ui/menuPosition';

// The entries act on the active tab, never on the entry that was right-clicked.
const ENTRIES: CommandMenuGroups = [
  [
    { commandId: 'newFile', label: '新建标签页', icon: FilePlus, iconClass: 'text-blue-500', hint: '+' },
    { commandId: 'openFileDialog', label: '打开文件', icon: FolderOpen, iconClass: 'text-green-500' },
    { commandId: 'save', label: '保存当前文件', icon: Save, iconClass: 'text-orange-500', hint: 'Ctrl+S' },
    { commandId: 'exportHtml', label: '导出 HTML', icon: Download, iconClass: 'text-purple-500' },
  ],
  [{ commandId: 'closeTab', label: '关闭当前标签', icon: X, rowClass: 'text-red-500' }],
];

export interface TabContextMenuProps {
  position: MenuPosition;
  close: () => void;
}

export function TabContextMenu({ position, close }: TabContextMenuProps) {
  const { left, top } = placeMenu(position, MENU_ROOM.tabContextMenu, windowSize());
  return (
    <div
      data-menu
      data-testid="tab-context-menu"
      className={`tab-context-menu fixed w-52 py-1 rounded-lg border shadow-lg ${colours.menu}`}
      style={{ left, top, zIndex: 50 }}
      onClick={(event) => event.stopPropagation()}
    >
      <CommandMenuList
        groups={ENTRIES}
        hover={colours.bandHover}
        muted={colours.muted}
        divider={colours.divider}
        onDone={close}
      />
    </div>
  );
}
