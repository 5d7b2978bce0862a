import { Sparkles } from 'lucide-react';
import { placePopover, POPOVER_ROOM, windowSize, type PopupAnchor } from '../ui/menuPosition';
import { commandBinding } from '../commands/registry';
import { INSERT_COMPLETION, type CompletionItem } from './markdownInsertions';

export interface CompletionMenuProps {
  anchor: PopupAnchor;
  items: readonly CompletionItem[];
  darkMode: boolean;
}

function menuColours(darkMode: boolean): string {
  return darkMode ? 'bg-gray-800 border-gray-700 text-gray-100' : 'bg-white border-gray-200 text-gray-800';
}

/** The completion popover below the button that opened it, kept inside the window's width. */
export function CompletionMenu({ anchor, items, darkMode }: CompletionMenuProps) {
  const { left, top } = placePopover(anchor, POPOVER_ROOM.completionMenu, windowSize());
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  const badge = darkMode ? 'bg-gray-700 text-gray-300' : 'bg-gray-100 text-gray-600';
  const muted = darkMode ? 'text-gray-400 border-gray-700' : 'text-gray-500 border-gray-200';
  return (
    <div
      data-menu
      data-testid="completion-menu"
      className={`completion-menu fixed rounded-lg border shadow-xl ${menuColours(darkMode)}`}
      style={{ left, top, minWidth: 220, zIndex: 9999 }}
    >
      <div className={`flex items-center gap-2 px-3 py-2 border-b text-sm font-medium ${muted}`}>
        <Sparkles size={14} />
        智能补全
      </div>
      <div className="overflow-y-auto py-1" style={{ maxHeight: 384 }}>
        {items.map((item) => (
          <button
            key={item.label}
            type="button"
            className={`w-full flex items-center gap-2 px-3 py-1.5 text-sm text-left ${hover}`}
            {...commandBinding(INSERT_COMPLETION, item.label)}
          >
            <span className={`shrink-0 px-1.5 rounded font-mono text-xs ${badge}`}>{item.type}</span>
            <span className="truncate">{item.label}</span>
          </button>
        ))}
      </div>
      <div className={`px-3 py-1.5 border-t text-xs ${muted}`}>点击插入相应的 Markdown 语法</div>
    </div>
  );
}
