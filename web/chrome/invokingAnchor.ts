// The toolbar button a command was started from, for commands that open a popover under it. The
// toolbar records the button's rectangle just before it runs the command; the command's owner
// takes it while running (a key or a menu leaves none, so the owner picks its own place).
import type { PopupAnchor } from './menuPosition';

let current: PopupAnchor | null = null;

export function setInvokingAnchor(anchor: PopupAnchor | null): void {
  current = anchor;
}

/** The anchor of the button that started the running command, once; null after that. */
export function takeInvokingAnchor(): PopupAnchor | null {
  const anchor = current;
  current = null;
  return anchor;
}
