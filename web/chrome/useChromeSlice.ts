import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type MouseEvent,
  type MutableRefObject,
  type SetStateAction,
} from 'react';
import type { MenuPosition, PopupAnchor } from '../ui/menuPosition';

export type SidebarTab = 'favorites' | 'outline' | 'history' | 'snippets';

export interface ChromeSlice {
  showAbout: boolean;
  setShowAbout: Dispatch<SetStateAction<boolean>>;
  contextMenu: MenuPosition | null;
  /** The text area's context-menu handler: replaces the web view's own menu with the editor's. */
  handleContextMenu: (event: MouseEvent) => void;
  showOpenMenu: boolean;
  setShowOpenMenu: Dispatch<SetStateAction<boolean>>;
  showSaveMenu: boolean;
  setShowSaveMenu: Dispatch<SetStateAction<boolean>>;
  showToolbarMenu: MenuPosition | null;
  setShowToolbarMenu: Dispatch<SetStateAction<MenuPosition | null>>;
  showTabContextMenu: MenuPosition | null;
  setShowTabContextMenu: Dispatch<SetStateAction<MenuPosition | null>>;
  sidebarOpen: boolean;
  setSidebarOpen: Dispatch<SetStateAction<boolean>>;
  sidebarTab: SidebarTab;
  setSidebarTab: Dispatch<SetStateAction<SidebarTab>>;
  /** Where the recent-files menu opens: under the menu it was chosen from, or null. */
  recentFilesAnchor: PopupAnchor | null;
  setRecentFilesAnchor: Dispatch<SetStateAction<PopupAnchor | null>>;
}

export interface ChromeState {
  slice: ChromeSlice;
  setContextMenu: Dispatch<SetStateAction<MenuPosition | null>>;
  /** Whether the editor's menu has an item to offer; the overlay layer keeps it current. */
  editorMenuOffered: MutableRefObject<boolean>;
}

export function useChromeSlice(): ChromeState {
  const [showAbout, setShowAbout] = useState(false);
  const [contextMenu, setContextMenu] = useState<MenuPosition | null>(null);
  const editorMenuOffered = useRef(false);
  const [showOpenMenu, setShowOpenMenu] = useState(false);
  const [showSaveMenu, setShowSaveMenu] = useState(false);
  const [showToolbarMenu, setShowToolbarMenu] = useState<MenuPosition | null>(null);
  const [showTabContextMenu, setShowTabContextMenu] = useState<MenuPosition | null>(null);
  const [sidebarOpen, setSidebarOpen] = useState(false);
  const [sidebarTab, setSidebarTab] = useState<SidebarTab>('favorites');
  const [recentFilesAnchor, setRecentFilesAnchor] = useState<PopupAnchor | null>(null);

  // With none of the menu's operations on the page, the web view's own menu is left in place
  // rather than replaced by an empty one.
  const handleContextMenu = useCallback((event: MouseEvent) => {
    if (!editorMenuOffered.current) return;
    event.preventDefault();
    setContextMenu({ x: event.clientX, y: event.clientY });
  }, []);

  const slice = useMemo(
    () => ({
      showAbout,
      setShowAbout,
      contextMenu,
      handleContextMenu,
      showOpenMenu,
      setShowOpenMenu,
      showSaveMenu,
      setShowSaveMenu,
      showToolbarMenu,
      setShowToolbarMenu,
      showTabContextMenu,
      setShowTabContextMenu,
      sidebarOpen,
      setSidebarOpen,
      sidebarTab,
      setSidebarTab,
      recentFilesAnchor,
      setRecentFilesAnchor,
    }),
    [
      showAbout,
      contextMenu,
      handleContextMenu,
      showOpenMenu,
      showSaveMenu,
      showToolbarMenu,
      showTabContextMenu,
      sidebarOpen,
      sidebarTab,
      recentFilesAnchor,
    ],
  );
  return {
    slice,
    setContextMenu,
    editorMenuOffered,
  };
}

/**
 * While the editor's context menu is open, any click that reaches the document closes it. The
 * menu itself, and the other panels that keep their clicks to themselves, leave it open.
 */
export function useContextMenuCloser(
  contextMenu: MenuPosition | null,
  setContextMenu: Dispatch<SetStateAction<MenuPosition | null>>,
  target: Document = document,
): void {
  const open = contextMenu !== null;
  useEffect(() => {
    if (!open) return undefined;
    const onClick = () => setContextMenu(null);
    target.addEventListener('click', onClick);
    return () => target.removeEventListener('click', onClick);
  }, [open, setContextMenu, target]);
}
