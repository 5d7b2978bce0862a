import { TOOLBAR_ITEMS, type ToolbarConfig } from '../workspace/settingsSchema';
import { chromeColours } from './chromeColours';
import { MENU_ROOM, placeMenu, windowSize, type MenuPosition } from '../ui/menuPosition';

export interface ToolbarMenuProps {
  position: MenuPosition;
  toolbarConfig: ToolbarConfig;
  setToolbarConfig: (config: ToolbarConfig) => void;
  darkMode: boolean;
}

/** Check boxes that show or hide each toolbar item; it stays open while boxes are changed. */
export function ToolbarMenu({ position, toolbarConfig, setToolbarConfig, darkMode }: ToolbarMenuProps) {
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
      {TOOLBAR_ITEMS.map(([key, label]) => (
        <label
          key={key}
          className={`flex items-center gap-2 px-3 py-1 text-sm cursor-pointer ${colours.hover}`}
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
