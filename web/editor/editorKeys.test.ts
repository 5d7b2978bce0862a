import { describe, expect, it } from 'vitest';
import { defaultShortcuts } from '../workspace/settingsSchema';
import { editorKeyAction, writtenKey, type EditorKeyPress, type ShortcutSpecs } from './editorKeys';

const press = (key: string, mods: Partial<EditorKeyPress> = {}): EditorKeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  ...mods,
});
const ctrl = { ctrlKey: true };
const defaults: ShortcutSpecs = defaultShortcuts();

describe('the text area key table', () => {
  it.each<[string, EditorKeyPress, ShortcutSpecs, string | null]>([
    ['Ctrl+S saves', press('s', ctrl), defaults, 'save'],
    ['Cmd+S saves', press('s', { metaKey: true }), defaults, 'save'],
    ['Ctrl+A selects all', press('a', ctrl), defaults, 'selectAll'],
    ['Ctrl+Z undoes', press('z', ctrl), defaults, 'undo'],
    ['Ctrl+Shift+Z redoes', press('Z', { ctrlKey: true, shiftKey: true }), defaults, 'redo'],
    ['Ctrl+Y is left to the text area by default', press('y', ctrl), defaults, null],
    ['Ctrl+Y redoes when the table says so', press('y', ctrl), { ...defaults, redo: 'ctrl+y' }, 'redo'],
    ['Ctrl+B makes bold', press('b', ctrl), defaults, 'bold'],
    ['Ctrl+Alt+B counts as Ctrl+B', Object.assign(press('b', ctrl), { altKey: true }), defaults, 'bold'],
    ['Ctrl+I makes italic', press('i', ctrl), defaults, 'italic'],
    ['Ctrl+K makes a link', press('k', ctrl), defaults, 'link'],
    ['Ctrl+Z looks only at undo, even with bold on "ctrl+z"', press('z', ctrl), { bold: 'ctrl+z' }, null],
    [
      'save comes first when two actions share a key',
      press('b', ctrl),
      { save: 'ctrl+b', bold: 'ctrl+b' },
      'save',
    ],
    ['stored specs are compared in lower case', press('b', ctrl), { bold: 'Ctrl+B' }, 'bold'],
    ['an action without a combo never acts', press('a', ctrl), { save: 'ctrl+s' }, null],
    ["keys without Ctrl or Cmd are the text area's", press('b'), defaults, null],
    ['Ctrl+Shift+B is not Ctrl+B', press('B', { ctrlKey: true, shiftKey: true }), defaults, null],
  ])('%s', (_name, key, table, action) => {
    expect(editorKeyAction(key, table)).toBe(action);
  });

  it('writes presses as stored specs', () => {
    expect(writtenKey(press('S', { ctrlKey: true, shiftKey: true }))).toBe('ctrl+shift+s');
    expect(writtenKey(press('F1', { metaKey: true }))).toBe('ctrl+f1');
  });
});
