// Which command each toolbar item stands for. An item's id is stored in the user's toolbar
// configuration; what the item is called, its icon and its tooltip are its command's.
import type { ToolbarItem } from '../workspace/settingsSchema';

/** The two file menus' ids were stored in configurations before their commands existed. */
const ITEM_COMMANDS: Partial<Record<ToolbarItem, string>> = { open: 'openMenu', save: 'saveMenu' };

export function toolbarItemCommand(item: ToolbarItem): string {
  return ITEM_COMMANDS[item] ?? item;
}

/** The command that shows or hides the toolbar item its invocation names as the subject. */
export const TOGGLE_TOOLBAR_ITEM = 'toggleToolbarItem';
