import { afterEach, describe, expect, it, vi } from 'vitest';
import { comboMatches, commandCombo, dispatchKey, type KeyPress } from './keyDispatcher';
import { registerCommands, type Command } from './registry';

const press = (key: string, mods = ''): KeyPress => ({
  key,
  ctrlKey: mods.includes('c'),
  metaKey: mods.includes('m'),
  shiftKey: mods.includes('s'),
  altKey: mods.includes('a'),
});

describe('the one modifier rule', () => {
  // Modifiers held: c = Ctrl, m = Cmd/Meta, s = Shift, a = Alt.
  it.each<[combo: unknown, key: string, mods: string, matches: boolean]>([
    ['ctrl+f', 'f', 'c', true],
    ['ctrl+f', 'f', 'm', true],
    ['ctrl+f', 'f', 'cm', true],
    ['ctrl+f', 'F', 'cs', false],
    ['ctrl+f', 'f', 'ca', false],
    ['ctrl+f', 'f', '', false],
    ['ctrl+shift+z', 'Z', 'cs', true],
    ['ctrl+shift+z', 'z', 'c', false],
    ['Ctrl + Shift + Z', 'Z', 'cs', true],
    ['ctrl+s', 's', 'c', true],
    ['ctrl+s', 'S', 'cs', false],
    ['f1', 'F1', '', true],
    ['f1', 'F1', 'c', false],
    ['f1', 'F1', 'm', false],
    ['alt+x', 'x', 'a', true],
    ['alt+x', 'x', 'ca', false],
    ['escape', 'Escape', '', true],
    ['escape', 'Escape', 's', false],
    ['', 'a', '', false],
    ['+++', '+', '', false],
    [undefined, 'a', '', false],
    [null, 'a', 'c', false],
  ])('%s against %s with [%s] → %s', (combo, key, mods, matches) => {
    expect(comboMatches(press(key, mods), combo)).toBe(matches);
  });
});

describe('key texts of commands', () => {
  const command = (keys: Command['keys']): Command => ({ id: 'x', label: 'x', run: () => {}, keys });
  it.each<[Command['keys'], Record<string, string>, string | null]>([
    [{ shortcut: 'find' }, { find: 'ctrl+g' }, 'ctrl+g'],
    [{ shortcut: 'find' }, {}, 'ctrl+f'],
    [{ shortcut: 'help' }, { help: '  ' }, 'f1'],
    [{ shortcut: 'save' }, { undo: 'ctrl+z' }, 'ctrl+s'],
    [{ shortcut: 'undo' }, {}, 'ctrl+z'],
    [{ shortcut: 'bold' }, { bold: '' }, 'ctrl+b'],
    [{ shortcut: 'unknown' }, {}, null],
    [{ combo: 'escape' }, { escape: 'x' }, 'escape'],
    [undefined, {}, null],
  ])('%j under %j is %s', (keys, table, combo) => {
    expect(commandCombo(command(keys), table)).toBe(combo);
  });
});

describe('dispatching a press', () => {
  const teardowns: Array<() => void> = [];
  afterEach(() => teardowns.splice(0).forEach((teardown) => teardown()));

  function keydown(key: string, init: KeyboardEventInit = {}, target: EventTarget = document.body) {
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
    Object.defineProperty(event, 'target', { value: target });
    return event;
  }

  it('runs every enabled command bound to the press, once each, and prevents the default', () => {
    const closeFind = vi.fn();
    const exitFocus = vi.fn();
    const disabled = vi.fn();
    const commands: Command[] = [
      { id: 'a', label: 'a', keys: { combo: 'escape' }, run: closeFind },
      { id: 'b', label: 'b', keys: { combo: 'escape' }, run: exitFocus },
      { id: 'c', label: 'c', keys: { combo: 'escape' }, run: disabled, isEnabled: () => false },
    ];
    const event = keydown('Escape');
    expect(dispatchKey(event, {}, commands)).toBe(true);
    expect([closeFind.mock.calls.length, exitFocus.mock.calls.length, disabled.mock.calls.length]).toEqual([
      1, 1, 0,
    ]);
    expect(event.defaultPrevented).toBe(true);
  });

  it('leaves a press alone when nothing enabled answers, so the browser keeps its meaning', () => {
    const event = keydown('z', { ctrlKey: true });
    const commands: Command[] = [
      { id: 'undo', label: 'u', keys: { shortcut: 'undo' }, run: vi.fn(), isEnabled: () => false },
    ];
    expect(dispatchKey(event, { undo: 'ctrl+z' }, commands)).toBe(false);
    expect(event.defaultPrevented).toBe(false);
  });

  it('gives way to presses already handled and to input-method composition', () => {
    const run = vi.fn();
    const commands: Command[] = [{ id: 's', label: 's', keys: { shortcut: 'save' }, run }];
    const handled = keydown('s', { ctrlKey: true });
    handled.preventDefault();
    dispatchKey(handled, {}, commands);
    dispatchKey(keydown('s', { ctrlKey: true, isComposing: true }), {}, commands);
    expect(run).not.toHaveBeenCalled();
  });

  it('runs editor-scoped keys only for presses in the editor text area', () => {
    const editor = document.createElement('textarea');
    editor.setAttribute('data-key-scope', 'editor');
    const dialogField = document.createElement('input');
    const run = vi.fn();
    const commands: Command[] = [{ id: 'b', label: 'b', keys: { shortcut: 'bold', scope: 'editor' }, run }];
    dispatchKey(keydown('b', { ctrlKey: true }, dialogField), { bold: 'ctrl+b' }, commands);
    expect(run).not.toHaveBeenCalled();
    dispatchKey(keydown('b', { ctrlKey: true }, editor), { bold: 'ctrl+b' }, commands);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('reads the registry by default, so a command registered later answers at once', () => {
    const run = vi.fn();
    teardowns.push(registerCommands([{ id: 'help', label: '帮助', keys: { shortcut: 'help' }, run }]));
    dispatchKey(keydown('F1'), {});
    expect(run).toHaveBeenCalledTimes(1);
  });
});
