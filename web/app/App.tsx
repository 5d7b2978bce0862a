// The top of the page: the one place that knows every subsystem. It builds each subsystem's state,
// hands each the few values it needs of others, provides one context per subsystem and lays out
// the window. Values that only a few subsystems need (setters, refs) travel beside the slice.
//
// App never reads the tabs' text: the text lives in a store (web/core/tabStore.ts) that the editor
// and the preview feed select from, so a keystroke does not re-render App, nor anything that only
// reads the context.
import { useEffect, useMemo, useRef, useState } from 'react';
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
import { PreviewContext, PreviewFeed, usePreviewSlice } from '../preview/previewSlice';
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
import { documentsAtStart } from '../files/documentsAtStart';
import { get_app_version } from '../shell';
import { ProvideSlices, provideSlice } from '../workspace/sliceContext';
import { TabStoreContext } from '../workspace/tabStore';
import {
  FocusModeContext,
  ResizeContext,
  SettingsContext,
  TabsContext,
  ToastContext,
} from '../workspace/workspaceContexts';
import { EditorContext } from '../editor/editorContext';
import { PaneNeighboursContext } from '../editor/paneContext';
import { FilesContext } from '../files/filesContext';
import { ChromeContext } from '../chrome/chromeContext';
import { UpdaterContext } from '../updater/updaterContext';
import { ExportContext } from '../export/exportContext';
import * as colours from '../ui/colours';
import { FocusExitButton } from './FocusExitButton';
import { usePageCommands } from './pageCommands';
import { useResizeDrags } from './resizeDrags';
import { removeStoredVersions } from './storedVersions';
import { useFocusMode } from '../workspace/useFocusMode';
import { useSettings, useToolbarConfigWriteBack } from '../workspace/useSettings';
import { useTabs } from '../workspace/useTabs';
import { useToast } from '../workspace/useToast';

export function App() {
  // Slices, in dependency order: a later hook may take values of earlier ones.
  const toast = useToast();
  const settings = useSettings(toast.showToast);
  // The documents the host handed over already read are tabs of this first render.
  const [atStart] = useState(() => documentsAtStart(shellFilesHost.startupDocuments?.() ?? null));
  const tabs = useTabs(WELCOME_DOCUMENT, toast.showToast, atStart);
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
  const files = useFilesSlice({
    host: shellFilesHost,
    tabs,
    showToastRef: toast.showToastRef,
    saveFileRef,
    openedAtStart: atStart.map(({ path, content }, i) => ({ tabId: tabs.startTabIds[i], path, content })),
  });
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
    filePathOf: files.originPathOf,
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
    readingMode: preview.slice.readingMode,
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

  // One context per subsystem, each changing only when its own state does.
  const editorValue = useMemo(
    () => ({ ...editor.slice, ...extras.slice, ...editing.slice }),
    [editor.slice, extras.slice, editing.slice],
  );
  const filesValue = useMemo(() => ({ ...files.slice, ...safety.slice }), [files.slice, safety.slice]);
  const chromeValue = useMemo(() => ({ ...chrome.slice, ...dialogs }), [chrome.slice, dialogs]);
  const { handleContextMenu } = chrome.slice;
  const paneNeighbours = useMemo(() => ({ handleContextMenu }), [handleContextMenu]);
  const contexts = [
    provideSlice(TabStoreContext, tabs.slice),
    provideSlice(TabsContext, tabs.slice),
    provideSlice(SettingsContext, settings.slice),
    provideSlice(ResizeContext, drags),
    provideSlice(FocusModeContext, focus.slice),
    provideSlice(ToastContext, toast.slice),
    provideSlice(PreviewContext, preview.slice),
    provideSlice(EditorContext, editorValue),
    provideSlice(PaneNeighboursContext, paneNeighbours),
    provideSlice(FilesContext, filesValue),
    provideSlice(ChromeContext, chromeValue),
    provideSlice(UpdaterContext, updater.slice),
    provideSlice(ExportContext, exports.slice),
  ];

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
  useChromeCommands({
    ...chrome.slice,
    toolbarConfig: settings.slice.toolbarConfig,
    setToolbarConfig: settings.slice.setToolbarConfig,
  });
  useEditingCommands({
    ...editing.slice,
    openCompletion: editing.openCompletion,
    canEdit: editing.canEdit,
  });
  const shortcutsNow = useRef(settings.slice.shortcuts);
  useEffect(() => {
    shortcutsNow.current = settings.slice.shortcuts;
  }, [settings.slice.shortcuts]);
  const readShortcuts = useMemo(() => () => shortcutsNow.current, []);
  useKeyDispatcher(readShortcuts);

  // The one place that knows the theme: every colour below follows this class (ui/colours.ts).
  const theme = settings.slice.darkMode ? 'dark' : '';

  return (
    <ProvideSlices values={contexts}>
      <div
        data-testid="app-shell"
        className={`${theme} flex flex-col h-screen overflow-hidden ${colours.page} ${focus.slice.focusMode ? 'focus-mode' : ''}`}
        {...files.dragHandlers}
      >
        <PreviewFeed />
        {!focus.slice.focusMode && <WindowToolbar />}
        {!focus.slice.focusMode && <WindowTabBar />}
        <div className="flex flex-1 min-h-0 overflow-hidden">
          {!focus.slice.focusMode && <WindowSidebar />}
          <EditorPane
            findBar={<FindBar controller={find.findController} />}
            markedRange={find.findController.currentMatch}
          />
        </div>
        {!focus.slice.focusMode && <WindowStatusBar />}
        <OverlayLayer
          getAppVersion={get_app_version}
          setContextMenu={chrome.setContextMenu}
          editorMenuOffered={chrome.editorMenuOffered}
        />
        {focus.slice.focusMode && <FocusExitButton />}
      </div>
    </ProvideSlices>
  );
}

export default App;
