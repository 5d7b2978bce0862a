import { describe, expect, it } from 'vitest';
import { displayCombo, effectiveCombo } from '../commands/commandText';
import { readShortcutField } from './shortcutText';

describe('readShortcutField', () => {
  it.each([
    ['ctrl+s', 'ctrl+s'],
    ['Ctrl+Shift+Z', 'ctrl+shift+z'],
    [' alt+1 ', 'alt+1'],
    ['f1', 'f1'],
    ['shift+f12', 'shift+f12'],
    ['ctrl+arrowup', 'ctrl+arrowup'],
    ['ctrl+alt+。', 'ctrl+alt+。'],
  ])('accepts %j as %j', (text, combo) => {
    expect(readShortcutField(text)).toEqual({ kind: 'valid', combo });
  });

  it.each([
    ['f', 'a bare letter'],
    ['shift+a', 'shift alone'],
    ['ctrl+', 'half typed'],
    ['ctrl', 'a modifier without a key'],
    ['ctrl+ctrl+s', 'a repeated modifier'],
    ['ctrl+s+x', 'two keys'],
    ['hyper+s', 'an unknown modifier'],
    ['ctrl+banana', 'an unknown key name'],
    ['f25', 'no such function key'],
    ['enter', 'a named key alone'],
  ])('refuses %j (%s)', (text) => {
    expect(readShortcutField(text)).toEqual({ kind: 'invalid' });
  });

  it('tells an empty field apart', () => {
    expect(readShortcutField('   ')).toEqual({ kind: 'empty' });
  });
});

describe('shown combinations', () => {
  it('falls back to the default for a missing or empty entry', () => {
    expect(effectiveCombo({ redo: '' }, 'redo')).toBe('ctrl+shift+z');
    expect(effectiveCombo({}, 'help')).toBe('f1');
    expect(effectiveCombo({ help: 'f2' }, 'help')).toBe('f2');
  });

  it('capitalises each piece', () => {
    expect(displayCombo('ctrl+shift+z')).toBe('Ctrl+Shift+Z');
    expect(displayCombo('ctrl+s', ' + ')).toBe('Ctrl + S');
    expect(displayCombo('f1')).toBe('F1');
  });
});
