import { describe, expect, it } from 'vitest';
import { MENU_ROOM, placeEditorContextMenu, placeMenu, placePopover, POPOVER_ROOM } from './menuPosition';

const WINDOW = { width: 1280, height: 800 };

describe('menus stay inside the window', () => {
  it.each([
    ['toolbar menu, far bottom right', MENU_ROOM.toolbarMenu, { x: 1279, y: 799 }, { left: 1040, top: 500 }],
    ['toolbar menu, room enough', MENU_ROOM.toolbarMenu, { x: 100, y: 120 }, { left: 100, top: 120 }],
    [
      'tab menu, near the right edge only',
      MENU_ROOM.tabContextMenu,
      { x: 1200, y: 40 },
      { left: 1060, top: 40 },
    ],
    ['tab menu, near the bottom only', MENU_ROOM.tabContextMenu, { x: 10, y: 700 }, { left: 10, top: 600 }],
  ])('%s', (_, room, pointer, expected) => {
    expect(placeMenu(pointer, room, WINDOW)).toEqual(expected);
  });

  it('the editor context menu opens exactly at the pointer, even past the edge', () => {
    expect(placeEditorContextMenu({ x: 1279, y: 799 })).toEqual({ left: 1279, top: 799 });
  });

  it.each([
    ['emoji picker', POPOVER_ROOM.emojiPicker, { left: 1200, bottom: 40 }, { left: 940, top: 46 }],
    ['theme selector', POPOVER_ROOM.themeSelector, { left: 1100, bottom: 40 }, { left: 1060, top: 46 }],
    ['completion menu', POPOVER_ROOM.completionMenu, { left: 300, bottom: 500 }, { left: 300, top: 506 }],
  ])('%s below its anchor', (_, room, anchor, expected) => {
    expect(placePopover(anchor, room, WINDOW)).toEqual(expected);
  });
});
