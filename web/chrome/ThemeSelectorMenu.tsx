import { Layers, Moon, Palette, Sun } from 'lucide-react';
import { commandBinding } from '../commands/registry';
import { CHOOSE_APP_THEME } from './useDialogsSlice';
import { placePopover, POPOVER_ROOM, windowSize, type PopupAnchor } from '../ui/menuPosition';

export interface ThemeSelectorMenuProps {
  darkMode: boolean;
  anchor: PopupAnchor | null;
}

const CHOICES = [
  { theme: 'light', label: '亮色主题', Icon: Sun, colour: 'text-yellow-500' },
  { theme: 'dark', label: '暗色主题', Icon: Moon, colour: 'text-blue-500' },
  { theme: 'system', label: '跟随系统', Icon: Layers, colour: 'text-green-500' },
] as const;

export function ThemeSelectorMenu({ darkMode, anchor }: ThemeSelectorMenuProps) {
  const place = placePopover(anchor ?? { left: 0, bottom: 0 }, POPOVER_ROOM.themeSelector, windowSize());
  const panel = darkMode
    ? 'bg-gray-800 border-gray-700 text-gray-100'
    : 'bg-white border-gray-200 text-gray-900';
  const border = darkMode ? 'border-gray-700' : 'border-gray-200';
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  const muted = darkMode ? 'text-gray-400' : 'text-gray-500';
  const item = (choice: (typeof CHOICES)[number]) => (
    <button
      key={choice.theme}
      type="button"
      data-testid={`theme-${choice.theme}`}
      className={`w-full flex items-center gap-2 px-3 py-2 text-sm text-left ${hover}`}
      {...commandBinding(CHOOSE_APP_THEME, choice.theme)}
    >
      <choice.Icon size={16} className={choice.colour} />
      {choice.label}
    </button>
  );
  return (
    <div
      data-menu
      data-testid="theme-selector"
      className={`theme-selector-menu fixed rounded-lg shadow-xl border overflow-hidden ${panel}`}
      style={{ left: place.left, top: place.top, minWidth: 200, zIndex: 9999 }}
    >
      <div className={`flex items-center gap-2 px-3 py-2 border-b font-medium text-sm ${border}`}>
        <Palette size={16} />
        主题商店
      </div>
      {item(CHOICES[0])}
      {item(CHOICES[1])}
      <div className={`border-t ${border}`} />
      {item(CHOICES[2])}
      <div className={`px-3 py-2 border-t text-xs ${border} ${muted}`} data-testid="theme-current">
        当前: {darkMode ? '暗色' : '亮色'}
      </div>
    </div>
  );
}
