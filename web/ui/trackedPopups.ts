import type { TrackedPopup } from './closeAllMenus';

/**
 * The popups that close together on a press outside every menu, as their owners put them in the
 * page's context. A popup whose owner does not provide it yet is simply absent.
 */
export interface TrackedPopupKeys {
  showToolbarMenu?: unknown;
  setShowToolbarMenu?: (position: null) => void;
  showTabContextMenu?: unknown;
  setShowTabContextMenu?: (position: null) => void;
  showRecentFiles?: boolean;
  setShowRecentFiles?: (open: false) => void;
  showEmojiPicker?: boolean;
  setShowEmojiPicker?: (open: false) => void;
  showThemeSelector?: boolean;
  setShowThemeSelector?: (open: false) => void;
  showCompletion?: boolean;
  setShowCompletion?: (open: false) => void;
  showSaveMenu?: boolean;
  setShowSaveMenu?: (open: false) => void;
  showOpenMenu?: boolean;
  setShowOpenMenu?: (open: false) => void;
}

export function trackedPopups(keys: TrackedPopupKeys): TrackedPopup[] {
  const popups: TrackedPopup[] = [];
  const add = (open: unknown, close: (() => void) | undefined, toggledBy?: string) => {
    if (close) popups.push({ open: Boolean(open), close, toggledBy });
  };
  const { setShowToolbarMenu, setShowTabContextMenu, setShowRecentFiles } = keys;
  const { setShowEmojiPicker, setShowThemeSelector, setShowSaveMenu, setShowOpenMenu } = keys;
  add(keys.showToolbarMenu, setShowToolbarMenu && (() => setShowToolbarMenu(null)));
  add(keys.showTabContextMenu, setShowTabContextMenu && (() => setShowTabContextMenu(null)));
  add(keys.showRecentFiles, setShowRecentFiles && (() => setShowRecentFiles(false)));
  add(keys.showEmojiPicker, setShowEmojiPicker && (() => setShowEmojiPicker(false)), 'emoji');
  add(keys.showThemeSelector, setShowThemeSelector && (() => setShowThemeSelector(false)), 'theme');
  add(keys.showCompletion, keys.setShowCompletion && (() => keys.setShowCompletion?.(false)));
  add(keys.showSaveMenu, setShowSaveMenu && (() => setShowSaveMenu(false)));
  add(keys.showOpenMenu, setShowOpenMenu && (() => setShowOpenMenu(false)));
  return popups;
}
