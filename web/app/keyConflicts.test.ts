// Conflicts between shortcut entries, checked against the page's real commands and their keys.
import { describe, expect, it } from 'vitest';
import { commandHoldingCombo } from '../commands/keyConflicts';
import type { KeyTable } from '../commands/keyDispatcher';
import type { Command } from '../commands/registry';
import { editingCommands, type EditingOperations } from '../editor/editingCommands';
import type { FindController } from '../find/findController';
import { findCommands } from '../find/findCommands';
import { pageCommands, type PageCommandTargets } from './pageCommands';

// Nothing is run here; the commands are only read for their keys and labels.
const COMMANDS: Command[] = [
  ...pageCommands(() => ({}) as PageCommandTargets),
  ...editingCommands(() => ({}) as EditingOperations),
  ...findCommands({} as FindController),
  { id: 'help', label: '帮助', keys: { shortcut: 'help' }, run() {} },
];

const holder = (entry: string, combo: string, table: KeyTable = {}) => {
  const command = commandHoldingCombo(entry, combo, table, COMMANDS);
  return command?.label ?? null;
};

describe('a combination another command already has', () => {
  it.each<[string, string, KeyTable, string | null]>([
    ['bold', 'ctrl+s', {}, '保存'],
    ['save', 'ctrl+b', {}, '粗体'],
    ['bold', 'shift+ctrl+z', {}, '重做'],
    ['find', 'f1', {}, '帮助'],
    ['find', 'ctrl+h', {}, '替换'],
    // A fixed key is no entry of the table, but it is taken all the same.
    ['help', 'escape', {}, '退出专注模式'],
    // An emptied entry still answers to its default; one moved elsewhere frees it.
    ['bold', 'ctrl+f', { find: '' }, '查找替换'],
    ['bold', 'ctrl+f', { find: 'ctrl+g' }, null],
    ['bold', 'ctrl+g', { find: 'ctrl+g' }, '查找替换'],
    // The entry's own key, and combinations nobody has, are free.
    ['bold', 'ctrl+b', {}, null],
    ['bold', 'ctrl+alt+b', {}, null],
    ['undo', 'ctrl+y', {}, null],
  ])('%s ← %j with %j: %j', (entry, combo, table, expected) => {
    expect(holder(entry, combo, table)).toBe(expected);
  });
});
