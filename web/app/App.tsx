// The top of the page: builds the one shared state object and lays out the window.
// A subsystem joins by adding one hook call below (its hook returns `{ slice, ... }`), one spread
// of that slice into `value`, and its slice type to the intersection in AppContext.ts. Values that
// only a few subsystems need (setters, refs) travel beside the slice and are handed over here.
//
// App never reads the tabs' text: the text lives in a store (web/core/tabStore.ts) that the editor
// and the preview feed select from, so a keystroke does not re-render App, nor anything that only
// reads the context.
import { useEffect, useMemo, useRef, type CSSProperties } from 'react';
import { useKeyDispatcher } from '../commands/keyDispatcher';
import { useStoreSelector } from '../workspace/store';
import { selectActiveTabId } from '../workspace/tabStore';
import { EditorPane } from '../editor/EditorPane';
import { useEditingCommands } from '../editor/editingCommands';
import { useEditing } from '../editor/useEditing';
import { useFind } from '../find/useFind';
import { FindBar } from '../find/FindBar';
import { useEditorSlice } from '../editor/useEditorSlice';
import { editorCaretAnchor, pageDocumentAccess } from '../editor/extras/pageDocumentAccess';
import { useEditorExtras } from '../editor/extras/useEditorExtras';
import { applyHighlightTheme } from '../preview/highlightTheme';
import { PreviewFeed, usePreviewSlice } from '../preview/previewSlice';
import { useScrollSync } from '../preview/ScrollSync';
import { OverlayLayer } from '../chrome/OverlayLayer';
import { useChromeSlice, useContextMenuCloser } from '../chrome/useChromeSlice';
import { useChromeCommands } from '../chrome/chromeCommands';
import { WindowSidebar, WindowStatusBar, WindowTabBar, WindowToolbar } from '../chrome/WindowChrome';
import { useDialogsSlice } from '../chrome/useDialogsSlice';
import { WELCOME_DOCUMENT } from '../chrome/welcomeDocument';
import { shellUpdaterServices } from '../updater/shellUpdater';
import { useSilentUpdateCheck, useUpdaterSlice } from '../updater/useUpdaterSlice';
import { shellExportHost } from '../export/shellExportHost';
import { useExportCommands } from '../export/useExportCommands';
import { shellFilesHost } from '../files/shellHost';
import { useFilesSlice, useNativeBridge, type SaveTab } from '../files/useFilesSlice';
import { useDraftRecovery, useSafetySlice } from '../files/useSafetySlice';
import { get_app_version } from '../shell';
import { AppContext, type AppContextValue } from '../workspace/AppContext';
import { FocusExitButton } from './FocusExitButton';
import { usePageCommands } from './pageCommands';
import { useResizeDrags } from './resizeDrags';
import { removeStoredVersions } from './storedVersions';
import { useFocusMode } from '../workspace/useFocusMode';
import { useSettings, useToolbarConfigWriteBack } from '../workspace/useSettings';
import { useTabs } from '../workspace/useTabs';
import { useToast } from '../workspace/useToast';

function shellStyle(darkMode: boolean): CSSProperties {
  return darkMode ? { background: '#111827', color: '#f3f4f6' } : { background: '#ffffff', color: '#111827' };
}

export function App() {
  // Slices, in dependency order: a later hook may take values of earlier ones.
  const toast = useToast();
  const settings = useSettings(toast.showToast);
  const tabs = useTabs(WELCOME_DOCUMENT, toast.showToast);
  // App sits above its own context, so it reads the store directly (a switch, not a keystroke).
  const activeTabId = useStoreSelector(tabs.slice.tabStore, selectActiveTabId);
  const focus = useFocusMode();
  const editor = useEditorSlice(settings.slice.editorFontSize);
  const preview = usePreviewSlice();
  const drags = useResizeDrags(settings);

  // Filled by the files subsystem with its save; its close protocol saves through it.
  const saveFileRef = useRef<SaveTab | null>(null);
  const chrome = useChromeSlice();
  const dialogs = useDialogsSlice(settings.slice);
  const files = useFilesSlice({ host: shellFilesHost, tabs, showToastRef: toast.showToastRef, saveFileRef });
  const safety = useSafetySlice({
    tabs,
    showToastRef: toast.showToastRef,
    openFileFromPath: files.openFileFromPath,
    originPathOf: files.originPathOf,
  });
  const updater = useUpdaterSlice({
    services: shellUpdaterServices,
    showToastRef: toast.showToastRef,
    confirmLeave: files.confirmLeave,
  });
  const { setContextMenu } = chrome;
  const exports = useExportCommands({
    host: shellExportHost,
    tabsRef: tabs.tabsRef,
    activeTabIdRef: tabs.activeTabIdRef,
    showToastRef: toast.showToastRef,
    closeContextMenu: () => setContextMenu(null),
  });
  const { setShowCloseConfirm, onTabClosed } = files;

  const editingInput = {
    tabStore: tabs.slice.tabStore,
    editorRefs: editor.slice.editorRefs,
    editorScrollRefs: editor.slice.editorScrollRefs,
    lineHeightPx: editor.slice.lineHeightPx,
    applyEditToTab: tabs.slice.applyEditToTab,
  };
  const editing = useEditing({
    ...editingInput,
    editorActions: editor.slice.editorActions,
    setShowCloseConfirm: files.setShowCloseConfirm,
  });
  const find = useFind({ ...editingInput, showToast: toast.showToast });
  const { handleInsert } = editing.slice;
  const { getCurrentLineIndex } = editing;
  const documentAccess = useMemo(
    () =>
      pageDocumentAccess(
        tabs.slice,
        editor.slice,
        { slice: { handleInsert }, getCurrentLineIndex },
        toast.showToast,
      ),
    [tabs.slice, editor.slice, handleInsert, getCurrentLineIndex, toast.showToast],
  );
  const extras = useEditorExtras(documentAccess, () => editorCaretAnchor(tabs.slice, editor.slice));
  const { setShowEmojiPicker } = extras.slice;
  useEffect(() => {
    tabs.links.current = {
      onSwitchTab: () => {
        setContextMenu(null);
        setShowEmojiPicker(false);
      },
      askToCloseTab: setShowCloseConfirm,
      onTabClosed,
    };
  }, [tabs.links, setContextMenu, setShowEmojiPicker, setShowCloseConfirm, onTabClosed]);

  const value: AppContextValue = useMemo(
    () => ({
      ...tabs.slice,
      ...settings.slice,
      ...drags,
      ...focus.slice,
      ...toast.slice,
      ...preview.slice,
      ...editor.slice,
      ...extras.slice,
      ...files.slice,
      ...safety.slice,
      ...chrome.slice,
      ...updater.slice,
      ...dialogs,
      ...editing.slice,
      ...find,
      ...exports.slice,
    }),
    [
      tabs.slice,
      settings.slice,
      drags,
      focus.slice,
      toast.slice,
      preview.slice,
      editor.slice,
      extras.slice,
      files.slice,
      safety.slice,
      chrome.slice,
      updater.slice,
      dialogs,
      editing.slice,
      find,
      exports.slice,
    ],
  );

  // Start effects. After the first commit React runs the effects of the components below App,
  // then these in the order they are declared.
  useToolbarConfigWriteBack(settings.slice.toolbarConfig);
  // The highlight style link follows the chosen style (an unknown id shows the fallback style).
  const { highlightTheme } = settings.slice;
  useEffect(() => applyHighlightTheme(highlightTheme), [highlightTheme]);
  // The first, silent update check.
  useSilentUpdateCheck(updater.slice.isDesktop, updater.slice.checkForUpdate);
  // Editor and preview scroll together.
  useScrollSync({
    editorScrollRefs: editor.slice.editorScrollRefs,
    previewRef: preview.slice.previewRef,
    activeTabId,
    tabsRef: tabs.tabsRef,
    activeTabIdRef: tabs.activeTabIdRef,
  });
  useNativeBridge(files.startBridge);
  // Version lists of earlier releases are removed; the autosave draft is reopened right after.
  useEffect(removeStoredVersions, []);
  useDraftRecovery(safety.recoverDraft);
  useContextMenuCloser(chrome.slice.contextMenu, chrome.setContextMenu);

  // Every operation is a command; the one key listener runs them by the user's shortcut table.
  usePageCommands({
    tabs: tabs.slice,
    handleOpenFile: files.slice.handleOpenFile,
    handleSaveFile: files.slice.handleSaveFile,
    toggleReadingMode: preview.slice.toggleReadingMode,
    setShowPreview: preview.slice.setShowPreview,
    focusMode: focus.slice.focusMode,
    toggleFocusMode: focus.slice.toggleFocusMode,
    exitFocusMode: focus.exitFocusMode,
    setShowAbout: chrome.slice.setShowAbout,
    recentFileCount: files.slice.recentFiles.length,
    setShowRecentFiles: files.slice.setShowRecentFiles,
    setRecentFilesAnchor: chrome.slice.setRecentFilesAnchor,
    clearRecentFiles: files.slice.clearRecentFiles,
  });
  useChromeCommands(chrome.slice.setSidebarOpen);
  useEditingCommands({
    ...editing.slice,
    openCompletion: editing.openCompletion,
    canEdit: editing.canEdit,
    openFind: find.openFind,
    closeFind: find.closeFind,
    findOpen: () => find.findController.store.get().findOpen,
  });
  const shortcutsNow = useRef(settings.slice.shortcuts);
  useEffect(() => {
    shortcutsNow.current = settings.slice.shortcuts;
  }, [settings.slice.shortcuts]);
  const readShortcuts = useMemo(() => () => shortcutsNow.current, []);
  useKeyDispatcher(readShortcuts);

  const { darkMode } = settings.slice;
  const style = useMemo(() => shellStyle(darkMode), [darkMode]);

  return (
    <AppContext.Provider value={value}>
      <div
        data-testid="app-shell"
        className="flex flex-col h-screen overflow-hidden"
        style={style}
        {...files.dragHandlers}
      >
        <PreviewFeed />
        {!value.focusMode && <WindowToolbar />}
        {!value.focusMode && <WindowTabBar />}
        <div className="flex flex-1 min-h-0 overflow-hidden">
          {!value.focusMode && <WindowSidebar />}
          <EditorPane
            findBar={<FindBar controller={find.findController} darkMode={darkMode} />}
            markedRange={find.findController.currentMatch}
          />
        </div>
        {!value.focusMode && <WindowStatusBar />}
        <OverlayLayer
          getAppVersion={get_app_version}
          setContextMenu={chrome.setContextMenu}
          editorMenuOffered={chrome.editorMenuOffered}
        />
        {value.focusMode && <FocusExitButton darkMode={darkMode} onExit={focus.exitFocusMode} />}
      </div>
    </AppContext.Provider>
  );
}

export default App;
