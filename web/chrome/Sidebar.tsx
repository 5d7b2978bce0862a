import { SnippetsPanel } from '../editor/snippets/SnippetsPanel';
import { EditorContext } from '../editor/editorContext';
import { memo, useMemo } from 'react';
import { Code, Hash, History, Plus, Star, type LucideIcon } from 'lucide-react';
import { runCommand, useCommand, useRegisteredCommands, type Command } from '../commands/registry';
import { FavoritesList, HistoryList } from '../files/SafetyPanels';
import * as colours from '../ui/colours';
import type { OutlineEntry } from './documentOutline';
import { noteRender } from './renderProbe';

import type { SidebarTab } from './useChromeSlice';

const PANELS: readonly [SidebarTab, string, LucideIcon][] = [
  ['favorites', '收藏', Star],
  ['outline', '大纲', Hash],
  ['history', '历史', History],
  ['snippets', '片段', Code],
];

export interface SidebarProps {
  width: number;
  sidebarTab: SidebarTab;
  startResizeSidebar: (event: { preventDefault(): void }) => void;
  documentOutline: readonly OutlineEntry[];
  /** Runs the outline jump for the entry at this position of the list. */
  jumpToEntry: (entryIndex: number) => void;
}

function EmptyState({ text, hint, muted }: { text: string; hint?: string; muted: string }) {
  return (
    <div data-testid="sidebar-empty" className={`px-3 py-6 text-sm text-center ${muted}`}>
      <div>{text}</div>
      {hint && <div className="mt-1 text-xs">{hint}</div>}
    </div>
  );
}

/** A full-width blue button at the top of a panel, drawn while its command is registered. */
function PanelCommandButton({
  commandId,
  label,
  icon: Icon,
}: {
  commandId: string;
  label: string;
  icon: LucideIcon;
}) {
  if (!useCommand(commandId)) return null;
  return (
    <button
      type="button"
      data-testid={`sidebar-${commandId}`}
      data-command={commandId}
      className="w-full flex items-center justify-center gap-2 px-3 py-1.5 rounded bg-blue-500 hover:bg-blue-600 text-white text-sm"
      onClick={() => runCommand(commandId)}
    >
      <Icon size={14} />
      {label}
    </button>
  );
}

/** The command that jumps to the outline entry at the position its invocation names. */
const OUTLINE_JUMP = 'jumpToHeading';

const OutlinePanel = memo(function OutlinePanel({ entries }: { entries: readonly OutlineEntry[] }) {
  noteRender('OutlinePanel');
  if (entries.length === 0)
    return <EmptyState text="暂无标题" hint="使用 # 标题 语法来创建大纲" muted={colours.muted} />;
  return (
    <div className="py-1">
      {entries.map((entry, index) => (
        <button
          key={entry.id}
          type="button"
          data-testid="outline-entry"
          data-command={OUTLINE_JUMP}
          data-command-subject={index}
          className={`w-full flex items-baseline gap-1.5 pr-3 py-1 text-sm text-left ${colours.bandHover}`}
          style={{ paddingLeft: (entry.level - 1) * 12 + 12 }}
          title={entry.text}
          onClick={() => runCommand(OUTLINE_JUMP, { subject: index })}
        >
          <span className={`shrink-0 text-xs ${colours.muted}`}>{'#'.repeat(entry.level)}</span>
          <span className="truncate">{entry.text}</span>
        </button>
      ))}
    </div>
  );
});

/** The stored code snippets, with their operations from the page's context (none outside it). */
function StoredSnippets() {
  const { codeSnippets, updateCodeSnippet } = EditorContext.use();
  return <SnippetsPanel codeSnippets={codeSnippets ?? []} updateCodeSnippet={updateCodeSnippet} />;
}

/**
 * The resizable column at the left of the editing area with its four panels: the favourites and
 * history lists of the files part, the outline, and the stored snippets.
 */
export const Sidebar = memo(function Sidebar(props: SidebarProps) {
  const { width, sidebarTab, startResizeSidebar, documentOutline, jumpToEntry } = props;
  // The outline's jump exists while the outline is on the page.
  useRegisteredCommands(
    useMemo(
      (): Command[] => [
        {
          id: OUTLINE_JUMP,
          label: '跳到标题',
          run: ({ subject } = {}) => {
            if (typeof subject === 'number') jumpToEntry(subject);
          },
        },
      ],
      [jumpToEntry],
    ),
  );
  return (
    <div
      data-testid="sidebar"
      className={`relative shrink-0 flex flex-col border-r ${colours.band} ${colours.divider}`}
      style={{ width }}
    >
      <div className={`flex border-b ${colours.divider}`}>
        {PANELS.map(([tab, label, Icon]) => {
          const selected = tab === sidebarTab;
          return (
            <button
              key={tab}
              type="button"
              data-testid={`sidebar-tab-${tab}`}
              data-command="sidebarPanel"
              data-command-subject={tab}
              aria-pressed={selected}
              className={`flex-1 flex items-center justify-center gap-1 py-2 text-xs border-b-2 ${
                selected ? 'text-blue-500 border-blue-500' : `border-transparent ${colours.bandHover}`
              }`}
              onClick={() => runCommand('sidebarPanel', { subject: tab })}
            >
              <Icon size={14} />
              {label}
            </button>
          );
        })}
      </div>
      <div data-testid={`sidebar-panel-${sidebarTab}`} className="flex-1 min-h-0 overflow-y-auto">
        {sidebarTab === 'favorites' && (
          <div className="p-2">
            <PanelCommandButton commandId="toggleFavorite" label="添加当前文档到收藏" icon={Star} />
            <FavoritesList />
          </div>
        )}
        {sidebarTab === 'outline' && <OutlinePanel entries={documentOutline} />}
        {sidebarTab === 'history' && <HistoryList />}
        {sidebarTab === 'snippets' && (
          <div className="p-2">
            <PanelCommandButton commandId="addCodeSnippet" label="新建代码片段" icon={Plus} />
            <StoredSnippets />
          </div>
        )}
      </div>
      <div
        data-testid="sidebar-resize"
        className="absolute top-0 right-0 h-full w-1 cursor-col-resize hover:bg-blue-500"
        onMouseDown={startResizeSidebar}
      />
    </div>
  );
});
