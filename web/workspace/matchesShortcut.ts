export interface ShortcutPress {
  key: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/**
 * Whether a key press is the combination a shortcut text such as "ctrl+shift+z" names. Ctrl,
 * Shift and Alt must be exactly as specified (an extra one refuses as much as a missing one);
 * Meta is neither required nor refused. Specs of any type are accepted; a missing one never matches.
 */
export function matchesShortcut(event: ShortcutPress, combo: unknown): boolean {
  const pieces = String(combo ?? '')
    .toLowerCase()
    .split('+')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
  if (pieces.length === 0) return false;
  if (event.ctrlKey !== pieces.includes('ctrl')) return false;
  if (event.shiftKey !== pieces.includes('shift')) return false;
  if (event.altKey !== pieces.includes('alt')) return false;
  return event.key.toLowerCase() === pieces[pieces.length - 1];
}
