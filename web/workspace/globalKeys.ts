import { useEffect } from 'react';
import { matchesShortcut } from './matchesShortcut';
import type { ShortcutTable } from './settingsSchema';

/** Keys that act anywhere in the page when the user's table has no usable entry for them. */
export const GLOBAL_KEY_FALLBACKS = { help: 'f1', find: 'ctrl+f', replace: 'ctrl+h' } as const;

/**
 * What the page-wide shortcuts act on. Only the table is always there; the find bar and the help
 * dialog bring their operations with their own slices, and a row whose operation is absent
 * does not apply.
 */
export interface GlobalKeyTargets {
  shortcuts: ShortcutTable;
  findOpen?: boolean;
  closeFind?: () => void;
  openFind?: (withReplace: boolean) => void;
  setShowHelpModal?: (show: boolean) => void;
}

function specOrFallback(shortcuts: ShortcutTable, action: keyof typeof GLOBAL_KEY_FALLBACKS): string {
  return shortcuts[action] || GLOBAL_KEY_FALLBACKS[action];
}

/** Acts on the first row that applies; true when the press was taken. */
export function handleGlobalKey(event: KeyboardEvent, targets: GlobalKeyTargets): boolean {
  const { shortcuts, findOpen, closeFind, openFind, setShowHelpModal } = targets;
  let action: (() => void) | undefined;
  if (event.key === 'Escape' && findOpen && closeFind) action = closeFind;
  else if (setShowHelpModal && matchesShortcut(event, specOrFallback(shortcuts, 'help')))
    action = () => setShowHelpModal(true);
  else if (openFind && matchesShortcut(event, specOrFallback(shortcuts, 'find')))
    action = () => openFind(false);
  else if (openFind && matchesShortcut(event, specOrFallback(shortcuts, 'replace')))
    action = () => openFind(true);
  if (!action) return false;
  event.preventDefault();
  action();
  return true;
}

/**
 * The page-wide shortcut listener. It sits on the document, so it sees presses from text fields
 * and dialogs too, after their own handlers. It is re-added when the table or the find operations
 * change, so an edited shortcut acts at once.
 */
export function useGlobalShortcuts(targets: GlobalKeyTargets): void {
  const { shortcuts, findOpen, closeFind, openFind, setShowHelpModal } = targets;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      handleGlobalKey(event, { shortcuts, findOpen, closeFind, openFind, setShowHelpModal });
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [shortcuts, findOpen, closeFind, openFind, setShowHelpModal]);
}
