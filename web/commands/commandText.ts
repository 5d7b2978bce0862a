// The texts controls show for a command, all made from the command's own label, wording and keys,
// so a name or a key is written once, with the command. Tooltips and the toolbar's menus name the
// default combination, as printed on the toolbar since the first release; the key tables of the
// dialogs name the combination the page acts on now.
import { useSyncExternalStore } from 'react';
import { allCommands, commandsVersion, subscribeCommands, type Command } from './registry';
import { KEY_FALLBACKS, type KeyTable } from './keyDispatcher';

/** "ctrl+shift+z" as "Ctrl+Shift+Z"; `joiner` separates the pieces. */
export function displayCombo(combo: string, joiner = '+'): string {
  return combo
    .split('+')
    .map((piece) =>
      piece.length === 1 ? piece.toUpperCase() : piece.charAt(0).toUpperCase() + piece.slice(1),
    )
    .join(joiner);
}

/** The combination the page acts on for a shortcut entry: the stored one, else the default. */
export function effectiveCombo(shortcuts: KeyTable, entry: string): string {
  return shortcuts[entry] || KEY_FALLBACKS[entry] || '';
}

/** The default keys a tooltip names for the command ("Ctrl+F / Ctrl+H"), or "" without any. */
function defaultKeyText(command: Command): string {
  const entries =
    command.wording?.tooltipKeys ??
    (command.keys && 'shortcut' in command.keys ? [command.keys.shortcut] : []);
  return entries
    .map((entry) => KEY_FALLBACKS[entry])
    .filter(Boolean)
    .map((combo) => displayCombo(combo))
    .join(' / ');
}

const withKeys = (name: string, command: Command) => {
  const keys = defaultKeyText(command);
  return keys ? `${name} (${keys})` : name;
};

/** A button's tooltip: the whole tooltip wording, else the label with its hint or its key. */
export function commandTooltip(command: Command): string {
  const { wording } = command;
  if (wording?.tooltip) return wording.tooltip;
  if (wording?.hint) return command.label + wording.hint;
  return withKeys(command.label, command);
}

/** An item of the toolbar's open and save menus: its name there and its key. */
export function commandMenuText(command: Command): string {
  return withKeys(command.wording?.menu ?? command.label, command);
}

export type KeyTablePlace = 'settings' | 'help' | 'welcome';

/** The name beside a key in one of the dialogs' key tables. */
export function keyTableName(command: Command, place: KeyTablePlace): string {
  const wording = command.wording;
  const own = place === 'help' ? wording?.help : place === 'welcome' ? wording?.welcome : undefined;
  return own ?? wording?.keyTable ?? command.label;
}

/** The registered command a shortcut entry belongs to, if any. */
export function commandOfShortcut(
  entry: string,
  commands: readonly Command[] = allCommands(),
): Command | undefined {
  return commands.find(
    (command) => command.keys && 'shortcut' in command.keys && command.keys.shortcut === entry,
  );
}

/**
 * The names of shortcut entries in one dialog's key table, by the commands that hold the keys; an
 * entry whose command is not registered is named by itself. Follows the registry.
 */
export function useKeyTableNames(place: KeyTablePlace): (entry: string) => string {
  useSyncExternalStore(subscribeCommands, commandsVersion);
  const commands = allCommands();
  return (entry) => {
    const command = commandOfShortcut(entry, commands);
    return command ? keyTableName(command, place) : entry;
  };
}
