import { TOOLBAR_ITEMS, type ToolbarConfig } from '../workspace/settingsSchema';
import * as colours from '../ui/colours';
import { MENU_ROOM, placeMenu, windowSize, type MenuPosition } from '../ui/menuPosition';

export interface ToolbarMenuProps {
  position: MenuPosition;
  toolbarConfig: ToolbarConfig;
  setToolbarConfig: (config: ToolbarConfig) => void;
}

/** Check boxes that show or hide each toolbar item; it stays open while boxes are changed. */
export function ToolbarMenu({ position, toolbarConfig, setToolbarConfig }: ToolbarMenuProps) {
  const { left, top } = placeMenu(position, MENU_ROOM.toolbarMenu, windowSize());
  return (
    <div
      data-menu
      data-testid="toolbar-menu"
      className={`toolbar-menu fixed w-56 py-1 rounded-lg border shadow-lg overflow-y-auto ${colours.menu}`}
      style={{ left, top, maxHeight: '80vh', zIndex: 9999 }}
      onClick={(event) => event.stopPropagation()}
    >
      <div className={`px-3 py-1.5 text-sm font-medium border-b ${colours.divider}`}>自定义工具栏</div>
      {TOOLBAR_ITEMS.map(([key, label]) => (
        <label
          key={key}
          className={`flex items-center gap-2 px-3 py-1 text-sm cursor-pointer ${colours.bandHover}`}
        >
          <input
            type="checkbox"
            data-testid={`toolbar-menu-${key}`}
            checked={toolbarConfig[key]}
            onChange={() => setToolbarConfig({ ...toolbarConfig, [key]: !toolbarConfig[key] })}
          />
          {label}
        </label>
      ))}
    </div>
  );
}
