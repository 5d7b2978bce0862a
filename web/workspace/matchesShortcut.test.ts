import { expect, it } from 'vitest';
import { matchesShortcut } from './matchesShortcut';

const press = (
  key: string,
  mods: { ctrl?: boolean; shift?: boolean; alt?: boolean; meta?: boolean } = {},
) => ({
  key,
  ctrlKey: !!mods.ctrl,
  shiftKey: !!mods.shift,
  altKey: !!mods.alt,
  metaKey: !!mods.meta,
});

it.each([
  ['ctrl+f', press('f', { ctrl: true }), true],
  ['ctrl+f', press('f', { ctrl: true, meta: true }), true],
  ['ctrl+f', press('F', { ctrl: true, shift: true }), false],
  ['ctrl+f', press('f', { ctrl: true, alt: true }), false],
  ['ctrl+f', press('f', { meta: true }), false],
  ['ctrl+f', press('f'), false],
  ['ctrl+shift+z', press('Z', { ctrl: true, shift: true }), true],
  [' Shift + CTRL + Z ', press('Z', { ctrl: true, shift: true }), true],
  ['f1', press('F1'), true],
  ['f1', press('F1', { shift: true }), false],
  ['alt+x', press('x', { alt: true }), true],
  ['alt+x', press('x', { alt: true, ctrl: true }), false],
  ['alt', press('Alt', { alt: true }), true],
  ['', press(''), false],
  ['+++', press('+'), false],
  [undefined, press('f'), false],
  [null, press('f'), false],
  [7, press('7'), true],
])('%j against %o is %s', (combo, event, expected) => {
  expect(matchesShortcut(event, combo)).toBe(expected);
});
