// What a shortcut field may hold.
//
// A combination takes effect everywhere in the page, text fields included, so a bare letter (or a
// half-typed "ctrl+") would swallow that key for good. Only a press with Ctrl or Alt, or a
// function key, is accepted; anything else stays in the field as invalid and is not applied.
const MODIFIERS = new Set(['ctrl', 'shift', 'alt', 'meta']);
const FUNCTION_KEY = /^f([1-9]|1[0-9]|2[0-4])$/;
// Keys that a keyboard event reports by name (lower-cased), besides single characters.
const NAMED_KEYS = new Set([
  'enter',
  'tab',
  'escape',
  'space',
  'backspace',
  'delete',
  'insert',
  'home',
  'end',
  'pageup',
  'pagedown',
  'arrowup',
  'arrowdown',
  'arrowleft',
  'arrowright',
]);

export type ShortcutFieldState = { kind: 'valid'; combo: string } | { kind: 'empty' } | { kind: 'invalid' };

/** Reads a field's text: a usable combination (lower-cased), an empty field, or neither. */
export function readShortcutField(text: string): ShortcutFieldState {
  const trimmed = text.trim().toLowerCase();
  if (trimmed === '') return { kind: 'empty' };
  const pieces = trimmed.split('+').map((piece) => piece.trim());
  const key = pieces[pieces.length - 1];
  const modifiers = pieces.slice(0, -1);
  if (modifiers.some((piece) => !MODIFIERS.has(piece))) return { kind: 'invalid' };
  if (new Set(modifiers).size !== modifiers.length) return { kind: 'invalid' };
  const isFunctionKey = FUNCTION_KEY.test(key);
  const isKey = isFunctionKey || NAMED_KEYS.has(key) || [...key].length === 1;
  if (!isKey || MODIFIERS.has(key)) return { kind: 'invalid' };
  if (!isFunctionKey && !modifiers.includes('ctrl') && !modifiers.includes('alt')) return { kind: 'invalid' };
  return { kind: 'valid', combo: pieces.join('+') };
}
