import { memo, useSyncExternalStore } from 'react';
import type { LucideIcon } from 'lucide-react';
import {
  getCommand,
  runCommand,
  subscribeCommands,
  useCommand,
  useCommandEnabled,
} from '../commands/registry';
import { commandMenuText } from '../commands/commandText';
import type { PopupAnchor } from '../ui/menuPosition';

export interface CommandMenuItem {
  commandId: string;
  /** The menu's own words for the command; without them, its name and key as the toolbar shows. */
  label?: string;
  /** Follows the name (a count). */
  suffix?: string;
  /** The menu's own icon; without it, the command's. */
  icon?: LucideIcon;
  /** Extra classes of the icon (its colour). */
  iconClass?: string;
  /** Classes of the whole row (a red entry). */
  rowClass?: string;
  /** A short text at the right, such as a key. */
  hint?: string;
}

/** Menu items in groups; a divider stands between two groups that both show an item. */
export type CommandMenuGroups = readonly (readonly CommandMenuItem[])[];

/** The ids among `ids` that are registered, as one text so the answer compares by value. */
export function useRegisteredIds(ids: readonly string[]): string {
  return useSyncExternalStore(subscribeCommands, () => ids.filter((id) => getCommand(id)).join(' '));
}

export function groupIds(groups: CommandMenuGroups): string[] {
  return groups.flatMap((group) => group.map((item) => item.commandId));
}

const MenuItemButton = memo(function MenuItemButton({
  item,
  hover,
  muted,
  anchor,
  onDone,
}: {
  item: CommandMenuItem;
  hover: string;
  muted: string;
  anchor?: () => PopupAnchor;
  onDone: () => void;
}) {
  const enabled = useCommandEnabled(item.commandId);
  const command = useCommand(item.commandId);
  if (!command) return null;
  const Icon = item.icon ?? command.icon;
  return (
    <button
      type="button"
      data-testid={`menu-${item.commandId}`}
      data-command={item.commandId}
      disabled={!enabled}
      className={`w-full flex items-center gap-2 px-3 py-1.5 text-sm text-left ${enabled ? hover : 'opacity-50 cursor-not-allowed'} ${item.rowClass ?? ''}`}
      onClick={() => {
        runCommand(item.commandId, anchor && { anchor: anchor() });
        onDone();
      }}
    >
      {Icon && <Icon size={16} className={`shrink-0 ${item.iconClass ?? ''}`} />}
      <span className="flex-1 truncate">
        {(item.label ?? commandMenuText(command)) + (item.suffix ?? '')}
      </span>
      {item.hint && <span className={`text-xs ${muted}`}>{item.hint}</span>}
    </button>
  );
});

export interface CommandMenuListProps {
  groups: CommandMenuGroups;
  hover: string;
  muted: string;
  divider: string;
  /** Where a popover that an item opens should appear: under the menu, which closes. */
  anchor?: () => PopupAnchor;
  /** Runs after an item's command (closes the menu). */
  onDone: () => void;
}

/** The registered items of a menu; an item whose command is not registered is not drawn. */
export function CommandMenuList({ groups, hover, muted, divider, anchor, onDone }: CommandMenuListProps) {
  const registered = new Set(useRegisteredIds(groupIds(groups)).split(' '));
  const shown = groups
    .map((group) => group.filter((item) => registered.has(item.commandId)))
    .filter((g) => g.length);
  return (
    <>
      {shown.map((group, index) => (
        <div key={group[0].commandId}>
          {index > 0 && <div className={`my-1 border-t ${divider}`} role="separator" />}
          {group.map((item) => (
            <MenuItemButton
              key={item.commandId}
              item={item}
              hover={hover}
              muted={muted}
              anchor={anchor}
              onDone={onDone}
            />
          ))}
        </div>
      ))}
    </>
  );
}
