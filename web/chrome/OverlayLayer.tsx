import type { Dispatch, MutableRefObject, SetStateAction } from 'react';
import { RecentFilesMenu } from '../files/RecentFilesMenu';
import { FileTreePanel } from '../files/FileTreePanel';
import { useAppContext, type AppContextValue } from '../workspace/AppContext';
import { Toast } from '../workspace/Toast';
import { AboutModal } from './AboutModal';
import { CloseConfirmModal } from './CloseConfirmModal';
import { useCloseAllMenus } from './closeAllMenus';
import { DropOverlay } from './DropOverlay';
import { EditorContextMenu, editorMenuItems, type EditorMenuCommands } from './EditorContextMenu';
import type { MenuPosition } from './menuPosition';
import { trackedPopups, type TrackedPopupKeys } from './trackedPopups';
import { useAppVersion } from './useAppVersion';

export interface OverlayLayerProps {
  getAppVersion: () => Promise<unknown>;
  setContextMenu: Dispatch<SetStateAction<MenuPosition | null>>;
  editorMenuOffered: MutableRefObject<boolean>;
}

type OverlayContext = AppContextValue & EditorMenuCommands & TrackedPopupKeys;

/**
 * Every popup, menu and dialog of the page, in one fixed drawing order: an element drawn later
 * lies above earlier ones of the same stacking level.
 */
export function OverlayLayer({ getAppVersion, setContextMenu, editorMenuOffered }: OverlayLayerProps) {
  const context = useAppContext() as OverlayContext;
  const version = useAppVersion(getAppVersion);
  useCloseAllMenus(trackedPopups(context));

  const { darkMode, contextMenu, showCloseConfirm, isDragOver, copyToast, showRecentFiles, showAbout } =
    context;
  const menuItems = editorMenuItems(context, () => setContextMenu(null));
  editorMenuOffered.current = menuItems.length > 0;

  return (
    <>
      {contextMenu && menuItems.length > 0 && (
        <EditorContextMenu position={contextMenu} items={menuItems} darkMode={darkMode} />
      )}
      {showCloseConfirm && <CloseConfirmModal question={showCloseConfirm} />}
      {isDragOver && <DropOverlay darkMode={darkMode} />}
      {copyToast && <Toast />}
      {showRecentFiles && <RecentFilesMenu />}
      {context.fileTreeFiles.size > 0 && <FileTreePanel />}
      {showAbout && <AboutModal version={version} />}
    </>
  );
}
