import type { Dispatch, MutableRefObject, SetStateAction } from 'react';
import { EmojiPickerLayer } from '../editor/emoji/EmojiPickerLayer';
import { RecentFilesMenu } from '../files/RecentFilesMenu';
import { FileTreePanel } from '../files/FileTreePanel';
import { useWindowState, type WindowState } from './windowState';
import { Toast } from '../workspace/Toast';
import { AboutModal } from './AboutModal';
import { CloseConfirmModal } from './CloseConfirmModal';
import { DiskChangedModal } from './DiskChangedModal';
import { useCloseAllMenus } from '../ui/closeAllMenus';
import { DropOverlay } from './DropOverlay';
import { EDITOR_MENU_COMMANDS, EditorContextMenu, editorMenuItems } from './EditorContextMenu';
import { useRegisteredIds } from './CommandMenuList';
import { placePopover, POPOVER_ROOM, windowSize, type MenuPosition } from '../ui/menuPosition';
import { TabContextMenu } from './TabContextMenu';
import { ToolbarMenu } from './ToolbarMenu';
import { trackedPopups, type TrackedPopupKeys } from '../ui/trackedPopups';
import { useAppVersion } from './useAppVersion';
import { HelpModal } from './HelpModal';
import { SettingsModal } from './SettingsModal';
import { ThemeSelectorMenu } from './ThemeSelectorMenu';
import { WelcomeModal } from './WelcomeModal';
import { CompletionMenu } from '../editor/CompletionMenu';
import { SyntaxErrorsModal } from '../editor/SyntaxErrorsModal';

export interface OverlayLayerProps {
  getAppVersion: () => Promise<unknown>;
  setContextMenu: Dispatch<SetStateAction<MenuPosition | null>>;
  editorMenuOffered: MutableRefObject<boolean>;
}

type OverlayContext = WindowState & TrackedPopupKeys;

/**
 * Every popup, menu and dialog of the page, in one fixed drawing order: an element drawn later
 * lies above earlier ones of the same stacking level.
 */
export function OverlayLayer({ getAppVersion, setContextMenu, editorMenuOffered }: OverlayLayerProps) {
  const context: OverlayContext = useWindowState();
  const version = useAppVersion(getAppVersion);
  useCloseAllMenus(trackedPopups(context));

  const { darkMode, contextMenu, showCloseConfirm, isDragOver, copyToast, showRecentFiles, showAbout } =
    context;
  const { diskChangeQuestion } = context;
  // Drawn again when one of the menu's commands comes or goes.
  useRegisteredIds(EDITOR_MENU_COMMANDS);
  const menuItems = editorMenuItems(() => setContextMenu(null));
  editorMenuOffered.current = menuItems.length > 0;

  return (
    <>
      <EmojiPickerLayer
        showEmojiPicker={context.showEmojiPicker}
        emojiAnchor={context.emojiAnchor}
        darkMode={darkMode}
      />
      {contextMenu && menuItems.length > 0 && (
        <EditorContextMenu position={contextMenu} items={menuItems} darkMode={darkMode} />
      )}
      {showCloseConfirm && <CloseConfirmModal question={showCloseConfirm} />}
      {diskChangeQuestion !== null && <DiskChangedModal fileName={diskChangeQuestion} />}
      {isDragOver && <DropOverlay darkMode={darkMode} />}
      {copyToast && <Toast />}
      {context.showToolbarMenu && (
        <ToolbarMenu
          position={context.showToolbarMenu}
          toolbarConfig={context.toolbarConfig}
          darkMode={darkMode}
        />
      )}
      {context.showTabContextMenu && (
        <TabContextMenu
          position={context.showTabContextMenu}
          darkMode={darkMode}
          close={() => context.setShowTabContextMenu(null)}
        />
      )}
      {showRecentFiles && (
        <RecentFilesMenu
          placement={
            context.recentFilesAnchor &&
            placePopover(context.recentFilesAnchor, POPOVER_ROOM.recentFiles, windowSize())
          }
        />
      )}
      {context.showThemeSelector && context.themeAnchor && (
        <ThemeSelectorMenu darkMode={darkMode} anchor={context.themeAnchor} />
      )}
      {context.showCompletion && context.completionAnchor && (
        <CompletionMenu
          anchor={context.completionAnchor}
          items={context.completionItems}
          darkMode={darkMode}
        />
      )}
      {context.showSyntaxErrors && (
        <SyntaxErrorsModal
          issues={context.syntaxErrors}
          darkMode={darkMode}
          onClose={() => context.setShowSyntaxErrors(false)}
        />
      )}
      {context.showSettings && (
        <SettingsModal {...context} version={version} onClose={() => context.setShowSettings(false)} />
      )}
      {context.showWelcome && (
        <WelcomeModal
          darkMode={darkMode}
          shortcuts={context.shortcuts}
          onDismiss={context.dismissWelcome}
          onShowHelp={() => context.setShowHelpModal(true)}
        />
      )}
      {context.showHelpModal && (
        <HelpModal
          darkMode={darkMode}
          shortcuts={context.shortcuts}
          onClose={() => context.setShowHelpModal(false)}
        />
      )}
      {context.fileTreeFiles.size > 0 && <FileTreePanel />}
      {showAbout && <AboutModal version={version} />}
    </>
  );
}
