// Where menus and popovers are drawn. A context menu opens at the pointer (`MenuPosition`), a
// popover below the toolbar button that opened it (`PopupAnchor`); both are fixed to the window
// and, except the editor's context menu, pulled back inside it.

export interface MenuPosition {
  x: number;
  y: number;
}

/** The opening button's rectangle in window coordinates; only `left` and `bottom` are used. */
export interface PopupAnchor {
  left: number;
  bottom: number;
}

export interface WindowSize {
  width: number;
  height: number;
}

export interface Placement {
  left: number;
  top: number;
}

/** Room each menu keeps from the right and bottom edges of the window. */
export const MENU_ROOM = {
  tabContextMenu: { width: 220, height: 200 },
  toolbarMenu: { width: 240, height: 300 },
} as const;

export const POPOVER_ROOM = {
  emojiPicker: 340,
  themeSelector: 220,
  completionMenu: 240,
  recentFiles: 300,
} as const;

const POPOVER_GAP = 6;

export function placeMenu(
  position: MenuPosition,
  room: { width: number; height: number },
  size: WindowSize,
): Placement {
  return {
    left: Math.min(position.x, size.width - room.width),
    top: Math.min(position.y, size.height - room.height),
  };
}

/** The editor's context menu stays exactly at the pointer, even where it runs past the edge. */
export function placeEditorContextMenu(position: MenuPosition): Placement {
  return { left: position.x, top: position.y };
}

export function placePopover(anchor: PopupAnchor, roomWidth: number, size: WindowSize): Placement {
  return { left: Math.min(anchor.left, size.width - roomWidth), top: anchor.bottom + POPOVER_GAP };
}

export function windowSize(): WindowSize {
  return { width: window.innerWidth, height: window.innerHeight };
}
