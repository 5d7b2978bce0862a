// Whether a combination the user gives one shortcut entry is already another command's key. Two
// commands on one press would both run (bold and save on Ctrl+S), so such a combination is
// refused where it is typed, naming the command that has it.
import { commandCombo, type KeyTable } from './keyDispatcher';
import { allCommands, type Command } from './registry';

/** A key text with its modifiers in one order ("shift+ctrl+S" and "ctrl+shift+s" are one key). */
function canonicalCombo(text: string): string {
  const pieces = text
    .toLowerCase()
    .split('+')
    .map((piece) => piece.trim());
  const key = pieces.pop() ?? '';
  return [...pieces.sort(), key].join('+');
}

/**
 * The command other than those of `entry` that answers to `combo` once `entry` holds it, or null.
 * The other entries count as the dispatcher reads them, an empty one by its default.
 */
export function commandHoldingCombo(
  entry: string,
  combo: string,
  table: KeyTable,
  commands: readonly Command[] = allCommands(),
): Command | null {
  const wanted = canonicalCombo(combo);
  const next = { ...table, [entry]: combo };
  for (const command of commands) {
    const keys = command.keys;
    if (!keys || ('shortcut' in keys && keys.shortcut === entry)) continue;
    const held = commandCombo(command, next);
    if (held !== null && canonicalCombo(held) === wanted) return command;
  }
  return null;
}
