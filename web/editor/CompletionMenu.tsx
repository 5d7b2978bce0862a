import { Sparkles } from 'lucide-react';
import * as colours from '../ui/colours';
import { placePopover, POPOVER_ROOM, windowSize, type PopupAnchor } from '../ui/menuPosition';
import { commandBinding } from '../commands/registry';
import { INSERT_COMPLETION, type CompletionItem } from './markdownInsertions';

export interface CompletionMenuProps {
  anchor: PopupAnchor;
  items: readonly CompletionItem[];
}

/** The completion popover below the button that opened it, kept inside the window's width. */
export function CompletionMenu({ anchor, items }: CompletionMenuProps) {
  const { left, top } = placePopover(anchor, POPOVER_ROOM.completionMenu, windowSize());
  const hover = colours.rowHover;
  const badge = colours.badge;
  const muted = `${colours.muted} ${colours.divider}`;
  return (
    <div
      data-menu
      data-testid="completion-menu"
      className={`completion-menu fixed rounded-lg border shadow-xl ${colours.menu}`}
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
