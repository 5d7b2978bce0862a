import { useSyncExternalStore } from 'react';
import { commandsVersion, getCommand, runCommand, subscribeCommands } from '../commands/registry';
import { TOOLBAR_ITEMS, type ToolbarConfig } from '../workspace/settingsSchema';
import { chromeColours } from './chromeColours';
import { MENU_ROOM, placeMenu, windowSize, type MenuPosition } from '../ui/menuPosition';
import { TOGGLE_TOOLBAR_ITEM, toolbarItemCommand } from './toolbarItems';

export interface ToolbarMenuProps {
  position: MenuPosition;
  toolbarConfig: ToolbarConfig;
  darkMode: boolean;
}

/**
 * Check boxes that show or hide each toolbar item, named as its command; it stays open while
 * boxes are changed.
 */
export function ToolbarMenu({ position, toolbarConfig, darkMode }: ToolbarMenuProps) {
  useSyncExternalStore(subscribeCommands, commandsVersion);
  const { left, top } = placeMenu(position, MENU_ROOM.toolbarMenu, windowSize());
  const colours = chromeColours(darkMode);
  return (
    <div
      data-menu
      data-testid="toolbar-menu"
      className={`toolbar-menu fixed w-56 py-1 rounded-lg border shadow-lg overflow-y-auto ${colours.menu}`}
      style={{ left, top, maxHeight: '80vh', zIndex: 9999 }}
      onClick={(event) => event.stopPropagation()}
    >
      <div className={`px-3 py-1.5 text-sm font-medium border-b ${colours.border}`}>自定义工具栏</div>
      {TOOLBAR_ITEMS.map((key) => (
        <label
          key={key}
          className={`flex items-center gap-2 px-3 py-1 text-sm cursor-pointer ${colours.hover}`}
        >
          <input
            type="checkbox"
            data-testid={`toolbar-menu-${key}`}
            data-command={TOGGLE_TOOLBAR_ITEM}
            data-command-subject={key}
            checked={toolbarConfig[key]}
            onChange={() => runCommand(TOGGLE_TOOLBAR_ITEM, { subject: key })}
          />
          {getCommand(toolbarItemCommand(key))?.label ?? key}
        </label>
      ))}
    </div>
  );
}
