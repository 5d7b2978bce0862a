// The page's one key listener. A press is matched against the keys of the registered commands
// and runs the enabled ones it names, through the registry like a click would; nothing else in
// the page listens for shortcut keys.
import { useEffect } from 'react';
import { allCommands, type Command } from './registry';
import { defaultShortcuts } from '../workspace/settingsSchema';

/** The modifier and key state of a press, as keyboard events carry it. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/**
 * Whether a press is the combination a key text such as "ctrl+shift+z" or "f1" names: the pieces
 * are joined by "+", in any letter case, the last one is the key's value as the browser names it.
 * "ctrl" is held Ctrl or Cmd (Cmd stands in for Ctrl on the keyboards that have it); Ctrl, Shift
 * and Alt must each be held exactly when named, so an extra modifier refuses as much as a missing
 * one. A missing or empty text never matches.
 */
export function comboMatches(press: KeyPress, combo: unknown): boolean {
  const pieces = String(combo ?? '')
    .toLowerCase()
    .split('+')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
  if (pieces.length === 0) return false;
  const modifiers = pieces.slice(0, -1);
  if (press.ctrlKey || press.metaKey) {
    if (!modifiers.includes('ctrl')) return false;
  } else if (modifiers.includes('ctrl')) return false;
  if (press.shiftKey !== modifiers.includes('shift')) return false;
  if (press.altKey !== modifiers.includes('alt')) return false;
  return press.key.toLowerCase() === pieces[pieces.length - 1];
}

/** The user's table of key texts by entry name; any entry may be missing. */
export type KeyTable = Partial<Record<string, string>>;

/**
 * The combination an entry falls back to when the user's table has no usable text for it (a
 * missing or emptied field): the default of every entry, so no operation loses its key.
 */
export const KEY_FALLBACKS: Readonly<Record<string, string>> = defaultShortcuts();

/** Marks the element (the editor's text area) whose presses may run editor-scoped commands. */
export const EDITOR_KEY_SCOPE = { 'data-key-scope': 'editor' } as const;

/** The key text a command answers to under the given table, or null. */
export function commandCombo(command: Command, table: KeyTable): string | null {
  const keys = command.keys;
  if (!keys) return null;
  if ('combo' in keys) return keys.combo;
  const entry = table[keys.shortcut];
  if (typeof entry === 'string' && entry.trim() !== '') return entry;
  return KEY_FALLBACKS[keys.shortcut] ?? null;
}

function inEditor(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('[data-key-scope="editor"]') !== null;
}

/**
 * Runs every enabled command bound to the press, in registration order (so one Escape can both
 * close the find bar and end focus mode), and prevents the press's default when any ran. A press
 * that a component already handled (its default prevented) and presses during an input method's
 * composition are left alone. Editor-scoped commands answer only to presses in the editor's text
 * area, so a dialog's text field keeps its own undo and select-all. True when a command ran.
 */
export function dispatchKey(event: KeyboardEvent, table: KeyTable, commands = allCommands()): boolean {
  if (event.defaultPrevented || event.isComposing) return false;
  let ran = false;
  for (const command of commands) {
    const keys = command.keys;
    if (!keys) continue;
    if (keys.scope === 'editor' && !inEditor(event.target)) continue;
    if (!comboMatches(event, commandCombo(command, table))) continue;
    if (command.isEnabled && !command.isEnabled()) continue;
    if (!ran) event.preventDefault();
    ran = true;
    command.run();
  }
  return ran;
}

/**
 * Installs the one document-level key listener for the life of the page. It sits on the document,
 * so presses from text fields and dialogs reach it too, after their own handlers. `table` is read
 * at every press, so an edited shortcut acts at once.
 */
export function useKeyDispatcher(table: () => KeyTable, target: Document = document): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      dispatchKey(event, table());
    };
    target.addEventListener('keydown', onKeyDown);
    return () => target.removeEventListener('keydown', onKeyDown);
  }, [table, target]);
}
