import { Copy, Square, Trash2, type LucideIcon } from 'lucide-react';
import { getCommand, runCommand } from '../commands/registry';
import { placeEditorContextMenu, type MenuPosition } from '../ui/menuPosition';

interface EditorMenuEntry {
  commandId: string;
  /** The menu's own word, where it is shorter than the command's label. */
  label?: string;
  icon: LucideIcon;
  danger: boolean;
  /** Whether choosing it closes the menu; the HTML copy closes it itself, only once it succeeded. */
  closes: boolean;
}

const ENTRIES: readonly EditorMenuEntry[] = [
  { commandId: 'selectAll', icon: Square, danger: false, closes: true },
  { commandId: 'copyHtml', icon: Copy, danger: false, closes: false },
  { commandId: 'clearContent', label: '清空', icon: Trash2, danger: true, closes: true },
];

/** The commands the menu can offer, for watching which of them are registered. */
export const EDITOR_MENU_COMMANDS = ENTRIES.map((entry) => entry.commandId);

export interface EditorMenuItem {
  commandId: string;
  label: string;
  icon: LucideIcon;
  danger: boolean;
  run(): void;
}

/** The items in menu order, without those whose command is not registered. */
export function editorMenuItems(close: () => void): EditorMenuItem[] {
  return ENTRIES.flatMap(({ commandId, label, icon, danger, closes }) => {
    const command = getCommand(commandId);
    if (!command) return [];
    const run = () => {
      runCommand(commandId);
      if (closes) close();
    };
    return [{ commandId, label: label ?? command.label, icon, danger, run }];
  });
}

export interface EditorContextMenuProps {
  position: MenuPosition;
  items: EditorMenuItem[];
  darkMode: boolean;
}

export function EditorContextMenu({ position, items, darkMode }: EditorContextMenuProps) {
  const { left, top } = placeEditorContextMenu(position);
  const colours = darkMode
    ? 'bg-gray-800 border-gray-700 text-gray-100'
    : 'bg-white border-gray-200 text-gray-800';
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  return (
    <div
      data-testid="editor-context-menu"
      className={`fixed py-1 rounded-lg border shadow-lg ${colours}`}
      style={{ left, top, minWidth: 120, zIndex: 50 }}
      onClick={(event) => event.stopPropagation()}
    >
      {items.map(({ commandId, label, icon: Icon, danger, run }) => (
        <button
          key={commandId}
          type="button"
          data-command={commandId}
          className={`w-full flex items-center gap-2 px-3 py-1.5 text-sm text-left ${hover} ${danger ? 'text-red-500' : ''}`}
          onClick={run}
        >
          <Icon size={16} />
          {label}
        </button>
      ))}
    </div>
  );
}
