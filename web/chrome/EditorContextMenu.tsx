import { Copy, Square, Trash2, type LucideIcon } from 'lucide-react';
import { menu, rowHover } from '../ui/colours';
import { placeEditorContextMenu, type MenuPosition } from '../ui/menuPosition';

/** The editing operations the menu offers; each is present once its owner provides it. */
export interface EditorMenuCommands {
  handleSelectAll?: () => void;
  handleCopyHTML?: () => unknown;
  handleClearContent?: () => void;
}

export interface EditorMenuItem {
  label: string;
  icon: LucideIcon;
  danger: boolean;
  run(): void;
}

/**
 * The items in menu order, without those whose operation is missing. "全选" and "清空" close the
 * menu after running; the HTML copy closes it itself, and only when the copy succeeded.
 */
export function editorMenuItems(commands: EditorMenuCommands, close: () => void): EditorMenuItem[] {
  const items: EditorMenuItem[] = [];
  const { handleSelectAll, handleCopyHTML, handleClearContent } = commands;
  if (handleSelectAll)
    items.push({ label: '全选', icon: Square, danger: false, run: () => (handleSelectAll(), close()) });
  if (handleCopyHTML)
    items.push({ label: '复制 HTML 代码', icon: Copy, danger: false, run: () => void handleCopyHTML() });
  if (handleClearContent)
    items.push({ label: '清空', icon: Trash2, danger: true, run: () => (handleClearContent(), close()) });
  return items;
}

export interface EditorContextMenuProps {
  position: MenuPosition;
  items: EditorMenuItem[];
}

export function EditorContextMenu({ position, items }: EditorContextMenuProps) {
  const { left, top } = placeEditorContextMenu(position);
  return (
    <div
      data-testid="editor-context-menu"
      className={`fixed py-1 rounded-lg border shadow-lg ${menu}`}
      style={{ left, top, minWidth: 120, zIndex: 50 }}
      onClick={(event) => event.stopPropagation()}
    >
      {items.map(({ label, icon: Icon, danger, run }) => (
        <button
          key={label}
          type="button"
          className={`w-full flex items-center gap-2 px-3 py-1.5 text-sm text-left ${rowHover} ${danger ? 'text-red-500' : ''}`}
          onClick={run}
        >
          <Icon size={16} />
          {label}
        </button>
      ))}
    </div>
  );
}
