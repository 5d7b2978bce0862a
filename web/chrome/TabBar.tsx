import { memo, useLayoutEffect, useRef, type Dispatch, type MouseEvent, type SetStateAction } from 'react';
import { FileText, Plus, X } from 'lucide-react';
import { commandBinding, runCommand, useCommand } from '../commands/registry';
import { chromeColours } from './chromeColours';
import type { MenuPosition } from '../ui/menuPosition';
import { noteRender } from './renderProbe';
import type { TabSummary } from '../workspace/tabStore';

export interface TabBarProps {
  entries: readonly TabSummary[];
  activeTabId: number;
  darkMode: boolean;
  setShowTabContextMenu: Dispatch<SetStateAction<MenuPosition | null>>;
}

interface TabButtonProps {
  entry: TabSummary;
  active: boolean;
  darkMode: boolean;
}

const TabButton = memo(function TabButton({ entry, active, darkMode }: TabButtonProps) {
  noteRender('TabButton');
  const look = active
    ? darkMode
      ? 'bg-gray-950 text-gray-100'
      : 'bg-white text-gray-900'
    : darkMode
      ? 'text-gray-400 hover:bg-gray-700'
      : 'text-gray-500 hover:bg-gray-200';
  return (
    <div
      role="tab"
      aria-selected={active}
      data-testid="tab"
      data-tab-id={entry.id}
      className={`shrink-0 flex items-center gap-1.5 px-3 py-1.5 rounded-t text-sm cursor-pointer select-none ${look}`}
      {...commandBinding('switchTab', entry.id)}
    >
      <FileText size={14} className={`shrink-0 ${active ? 'text-blue-500' : ''}`} />
      {/* The name is text: a file name may hold "<", "]", "\" or a line break. */}
      <span data-testid="tab-label" className="truncate" style={{ maxWidth: 150 }} title={entry.title}>
        {entry.name}
      </span>
      {entry.unsaved && (
        <span data-testid="tab-unsaved" className="text-yellow-500">
          •
        </span>
      )}
      <button
        type="button"
        data-testid="tab-close"
        data-command="closeTab"
        data-command-subject={entry.id}
        title="关闭标签"
        aria-label="关闭标签"
        className="shrink-0 rounded opacity-60 hover:opacity-100"
        onClick={(event) => {
          // Closing a tab must not also select it.
          event.stopPropagation();
          runCommand('closeTab', { subject: entry.id });
        }}
      >
        <X size={12} />
      </button>
    </div>
  );
});

/** Room kept beside an entry scrolled into view, so the neighbour's edge shows there is more. */
const REVEAL_MARGIN_PX = 16;

/**
 * How far the bar must scroll sideways so that the entry lies within it: negative to the left,
 * positive to the right, 0 when it is already in view. An entry wider than the bar shows its start.
 */
export function revealScroll(
  bar: { left: number; right: number },
  entry: { left: number; right: number },
  margin = REVEAL_MARGIN_PX,
): number {
  const before = entry.left - margin - bar.left;
  if (before < 0) return before;
  const after = entry.right + margin - bar.right;
  return after > 0 ? Math.min(after, before) : 0;
}

/** One entry per open document, then the new-tab button; a right click opens the tab menu. */
export const TabBar = memo(function TabBar(props: TabBarProps) {
  const { entries, activeTabId, darkMode, setShowTabContextMenu } = props;
  const colours = chromeColours(darkMode);
  const canCreate = useCommand('newFile') !== undefined;
  const barRef = useRef<HTMLDivElement>(null);
  // The active entry is always in view: a tab opened, chosen from a menu or by a key past the
  // bar's edge is scrolled to, as is the one left active when another closes.
  useLayoutEffect(() => {
    const bar = barRef.current;
    const active = bar?.querySelector<HTMLElement>(`[data-tab-id="${activeTabId}"]`);
    if (!bar || !active) return;
    bar.scrollLeft += revealScroll(bar.getBoundingClientRect(), active.getBoundingClientRect());
  }, [activeTabId, entries.length]);
  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    setShowTabContextMenu({ x: event.clientX, y: event.clientY });
  };
  return (
    <div
      ref={barRef}
      role="tablist"
      data-testid="tab-bar"
      className={`tab-bar shrink-0 flex items-end gap-0.5 px-2 pt-1 overflow-x-auto overflow-y-hidden border-b ${colours.band} ${colours.border}`}
      style={{ minHeight: 34 }}
      onContextMenu={onContextMenu}
    >
      {entries.map((entry) => (
        <TabButton key={entry.id} entry={entry} active={entry.id === activeTabId} darkMode={darkMode} />
      ))}
      {canCreate && (
        <button
          type="button"
          data-testid="tab-new"
          data-command="newFile"
          title="新建标签页"
          aria-label="新建标签页"
          className={`shrink-0 self-center p-1 rounded ${colours.hover}`}
          onClick={() => runCommand('newFile')}
        >
          <Plus size={14} />
        </button>
      )}
    </div>
  );
});
