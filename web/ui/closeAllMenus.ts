// The tracked popups close together on a mouse press outside every `data-menu` element. A press
// inside any of them closes none, not even the others.

import { useEffect } from 'react';
import { useLatest } from '../workspace/useLatest';

export const MENU_ATTRIBUTE = 'data-menu';

export function isInsideMenu(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(`[${MENU_ATTRIBUTE}]`) !== null;
}

/** Names the command a button runs, so a press on it can be told from other presses. */
export const COMMAND_ATTRIBUTE = 'data-command';

/** One tracked popup: whether it is open and how to close it. */
export interface TrackedPopup {
  open: boolean;
  close(): void;
  /** The command whose button opens and closes this popup, if one does. */
  toggledBy?: string;
}

function pressedCommand(target: EventTarget | null): string | null {
  if (!(target instanceof Element)) return null;
  return target.closest(`[${COMMAND_ATTRIBUTE}]`)?.getAttribute(COMMAND_ATTRIBUTE) ?? null;
}

/**
 * Listens for presses on the whole document while at least one tracked popup is open, and closes
 * them all on a press outside every menu. A press on a popup's own button leaves that popup to the
 * button's click, which closes it; closing it on the press would let the click open it again. The listener is attached again whenever the set of open
 * popups changes, and removed as soon as none is open.
 */
export function useCloseAllMenus(popups: readonly TrackedPopup[], target: Document = document): void {
  const popupsRef = useLatest(popups);
  const openSet = popups.map((popup) => (popup.open ? '1' : '0')).join('');
  const anyOpen = openSet.includes('1');

  useEffect(() => {
    if (!anyOpen) return undefined;
    const onMouseDown = (event: MouseEvent) => {
      if (isInsideMenu(event.target)) return;
      const command = pressedCommand(event.target);
      for (const popup of popupsRef.current) {
        if (command === null || popup.toggledBy !== command) popup.close();
      }
    };
    target.addEventListener('mousedown', onMouseDown);
    return () => target.removeEventListener('mousedown', onMouseDown);
  }, [anyOpen, openSet, popupsRef, target]);
}
