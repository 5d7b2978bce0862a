// Every user-facing operation of the page is a command here: the toolbar, its menus, the context
// menus, the tab bar menu and the keys all look commands up by id and run them through
// `runCommand`, so a control can never do what its key would refuse, or the other way round.
//
// Commands are plain objects whose `run` and `isEnabled` read current state from stores or refs
// when called; they are registered once by the subsystem that owns the operation and removed by
// the teardown `registerCommands` returns. Whatever `isEnabled` depends on calls
// `refreshCommandState()` when it changes, so controls that show a command re-render only when
// its enabled state actually flips.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { LucideIcon } from 'lucide-react';

/**
 * Where a command was started from, for commands that open a popover under their control (the
 * toolbar passes its button's rectangle); keys and menus pass nothing.
 */
export interface CommandInvocation {
  anchor?: { left: number; bottom: number };
  /**
   * The entry a control stands for, for commands that act on one entry of a list (a favourite's
   * position, a version's id, a sidebar panel's name).
   */
  subject?: string | number;
}

/**
 * Where the page names a command in other words than its label. Each text is written here, with
 * the command, and nowhere else; a place without its own words shows the label.
 */
export interface CommandWording {
  /** What a tooltip adds after the label in place of the key: how to use it, what it holds. */
  hint?: string;
  /** A whole tooltip that is not the label followed by a key or hint. */
  tooltip?: string;
  /** Shortcut entries a tooltip names, where the control stands for more than the command's key. */
  tooltipKeys?: readonly string[];
  /** The name in the toolbar's menus, followed there by the key. */
  menu?: string;
  /** The name beside the key in the key tables (settings, help and welcome dialogs). */
  keyTable?: string;
  /** The help dialog's name, where it differs from the key tables. */
  help?: string;
  /** The welcome dialog's name, where it differs from the key tables. */
  welcome?: string;
}

/**
 * A combination from the user's shortcut table (by entry name) or a fixed one ("escape"). The key
 * dispatcher (keyDispatcher.ts) matches presses against these. `scope: 'editor'` limits the key to
 * presses in the editor's text area; other keys act anywhere in the page.
 */
export type CommandKeys = ({ shortcut: string } | { combo: string }) & { scope?: 'page' | 'editor' };

export interface Command {
  readonly id: string;
  /** The text controls show for it (tooltip, menu item). */
  readonly label: string;
  readonly icon?: LucideIcon;
  readonly keys?: CommandKeys;
  readonly wording?: CommandWording;
  /**
   * Runs the operation; only called while `isEnabled` holds. What it returns is the operation's
   * own report (a copy's promise of success), for the control that started it.
   */
  run(invocation?: CommandInvocation): unknown;
  /** Whether the operation applies now; absent means always. */
  isEnabled?(): boolean;
}

const commands = new Map<string, Command>();
const listeners = new Set<() => void>();
// Counts changes of what is registered (not of enabled answers): the key tables and the toolbar's
// menu follow it to redraw names and keys.
let version = 0;
// Set while commands were added during a render and the subscribers have not been told yet.
let untold = false;

function tell(): void {
  untold = false;
  for (const listener of listeners) listener();
}

/** Puts the commands into the registry; true when it held something else for one of their ids. */
function add(list: readonly Command[]): boolean {
  let changed = false;
  for (const command of list) {
    if (commands.get(command.id) === command) continue;
    commands.set(command.id, command);
    changed = true;
  }
  if (changed) version += 1;
  return changed;
}

/**
 * Adds commands; an id registered twice replaces the earlier command. Returns the removal.
 * Registering the very objects already held changes nothing and tells no subscriber.
 */
export function registerCommands(list: readonly Command[]): () => void {
  if (add(list) || untold) tell();
  return () => {
    let changed = false;
    for (const command of list) {
      if (commands.get(command.id) === command) {
        commands.delete(command.id);
        changed = true;
      }
    }
    if (changed) {
      version += 1;
      tell();
    }
  };
}

/**
 * Registers a component's commands while it is mounted; a new list (memoise it) replaces the
 * last one. The list it mounts with is added during that first render already, without telling
 * subscribers: the controls the same render draws after it show the commands at once, and the
 * effect then finds them held and re-renders nothing. Registered only by the effect, they would
 * be missing from the first drawing, and the effect's registration would re-render every control
 * that shows one within the same commit.
 *
 * A component whose render is thrown away leaves its commands in place until a registration of
 * the same ids replaces them: the components that register commands are the page's own, which
 * mount once and are not suspended.
 */
export function useRegisteredCommands(list: readonly Command[]): void {
  useState(() => {
    if (add(list)) untold = true;
  });
  useEffect(() => registerCommands(list), [list]);
}

export function getCommand(id: string): Command | undefined {
  return commands.get(id);
}

export function allCommands(): Command[] {
  return [...commands.values()];
}

export function isCommandEnabled(id: string): boolean {
  const command = commands.get(id);
  return command !== undefined && (command.isEnabled?.() ?? true);
}

/** Runs a command if it is registered and enabled; true when it ran. */
export function runCommand(id: string, invocation?: CommandInvocation): boolean {
  const command = commands.get(id);
  if (!command || !(command.isEnabled?.() ?? true)) return false;
  command.run(invocation);
  return true;
}

/**
 * Runs the command for a control that shows the outcome (a copy button's "copied" flag): the
 * operation's report, or false when the command is absent or does not apply now.
 */
export function runCommandForOutcome(id: string): unknown {
  const command = commands.get(id);
  if (!command || !(command.isEnabled?.() ?? true)) return false;
  return command.run();
}

/** Tells subscribed controls that something an `isEnabled` reads may have changed. */
export function refreshCommandState(): void {
  tell();
}

export function subscribeCommands(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The registry's change counter, for subscribers that cache per version. */
export function commandsVersion(): number {
  return version;
}

/** Whether a command is registered and enabled; re-renders only when that answer changes. */
export function useCommandEnabled(id: string): boolean {
  return useSyncExternalStore(subscribeCommands, () => isCommandEnabled(id));
}

/** The registered command (stable while it stays registered), or undefined. */
export function useCommand(id: string): Command | undefined {
  return useSyncExternalStore(subscribeCommands, () => commands.get(id));
}

/**
 * What a plain control needs to run a command: the click, and the command (and the entry it
 * stands for) named on the element, so tests and tools find which command a control runs.
 */
export function commandBinding(id: string, subject?: string | number) {
  return {
    'data-command': id,
    'data-command-subject': subject,
    onClick: () => {
      runCommand(id, subject === undefined ? undefined : { subject });
    },
  };
}
