// The top of the page: builds the one shared state object and lays out the window.
// A subsystem joins by adding one hook call below (its hook returns `{ slice, ... }`), one spread
// of that slice into `value`, and its slice type to the intersection in AppContext.ts. Values that
// only some parts need (setters, refs) travel beside the slice and are handed over here directly.
import { useEffect, useMemo, useRef, type CSSProperties } from 'react';
import { EditorPane } from '../editor/EditorPane';
import { useEditorSlice } from '../editor/useEditorSlice';
import { pageDocumentAccess } from '../editor/extras/pageDocumentAccess';
import { useEditorExtras } from '../editor/extras/useEditorExtras';
import { applyHighlightTheme } from '../preview/highlightTheme';
import { usePreviewSlice } from '../preview/previewSlice';
import { useScrollSync } from '../preview/ScrollSync';
import { OverlayLayer } from '../chrome/OverlayLayer';
import { useChromeSlice, useContextMenuCloser } from '../chrome/useChromeSlice';
import { shellUpdaterServices } from '../chrome/shellUpdater';
import { useSilentUpdateCheck, useUpdaterSlice } from '../chrome/useUpdaterSlice';
import { shellFilesHost } from '../files/shellHost';
import { useFilesSlice, useNativeBridge } from '../files/useFilesSlice';
import { get_app_version } from '../shell';
import { AppContext, type AppContextValue } from './AppContext';
import { FocusExitButton } from './FocusExitButton';
import { useGlobalShortcuts } from './globalKeys';
import { useSaveKey, type SaveTab } from './saveKey';
import { removeStoredVersions } from './storedVersions';
import { useFocusMode, useFocusModeEscape } from './useFocusMode';
import { useSettings, useToolbarConfigWriteBack } from './useSettings';
import { useTabs } from './useTabs';
import { useToast } from './useToast';

// Until the welcome dialog lands, a first start opens an empty editable tab in its place.
const WELCOME_DOCUMENT = '';

function shellStyle(darkMode: boolean): CSSProperties {
  return darkMode ? { background: '#111827', color: '#f3f4f6' } : { background: '#ffffff', color: '#111827' };
}

export function App() {
  // Slices, in dependency order: a later hook may take values of earlier ones.
  const toast = useToast();
  const settings = useSettings(toast.showToast);
  const tabs = useTabs(WELCOME_DOCUMENT);
  const focus = useFocusMode();
  const editor = useEditorSlice(settings.slice.editorFontSize);
  const { tabsRef, activeTabIdRef, setTabs } = tabs;
  const { editorRefs } = editor.slice;
  const { showToastRef } = toast;
  const documentAccess = useMemo(
    () =>
      pageDocumentAccess({
        tabsRef,
        activeTabIdRef,
        setTabs,
        editorRefs,
        showToast: (m) => showToastRef.current(m),
      }),
    [tabsRef, activeTabIdRef, setTabs, editorRefs, showToastRef],
  );
  const extras = useEditorExtras(documentAccess);
  const preview = usePreviewSlice({ activeTab: tabs.slice.activeTab, activeTabId: tabs.slice.activeTabId });

  // Later parts join the tab operations by assigning `tabs.links.current` here on every render
  // (popups closed on a switch, the unsaved-changes question, clean-up after a close).

  // Filled on every render by the document-saving part; the save key reads it when pressed.
  const saveFileRef = useRef<SaveTab | null>(null);
  const chrome = useChromeSlice();
  const files = useFilesSlice({ host: shellFilesHost, tabs, showToastRef: toast.showToastRef, saveFileRef });
  const updater = useUpdaterSlice({
    services: shellUpdaterServices,
    showToastRef: toast.showToastRef,
    confirmLeave: files.confirmLeave,
  });
  tabs.links.current = {
    onSwitchTab: () => {
      chrome.setContextMenu(null);
      extras.slice.setShowEmojiPicker(false);
    },
    askToCloseTab: files.setShowCloseConfirm,
    onTabClosed: files.onTabClosed,
  };

  const value: AppContextValue = {
    ...tabs.slice,
    ...settings.slice,
    ...focus.slice,
    ...toast.slice,
    ...preview.slice,
    ...editor.slice,
    ...extras.slice,
    ...files.slice,
    ...chrome.slice,
    ...updater.slice,
  };

  // Start effects. After the first commit React runs the effects of the components below App,
  // then these in the order they are declared; each part adds its own at its place.
  // 1. The toolbar configuration is written back, completed to every item.
  useToolbarConfigWriteBack(settings.slice.toolbarConfig);
  // 2.-4. Preview text debounce, highlighter load, outline.
  // 5. Callbacks registered once reach the current tab opener.
  const { openNewTab, openNewTabRef } = tabs;
  useEffect(() => {
    openNewTabRef.current = openNewTab;
  }, [openNewTab, openNewTabRef]);
  // 6. The highlight style link follows the chosen style (an unknown id shows the fallback style).
  const { highlightTheme } = settings.slice;
  useEffect(() => applyHighlightTheme(highlightTheme), [highlightTheme]);
  // 7. Update check.
  useSilentUpdateCheck(updater.slice.isDesktop, updater.slice.checkForUpdate);
  // 8. Editor and preview scroll together.
  useScrollSync({
    editorScrollRefs: editor.slice.editorScrollRefs,
    previewRef: preview.slice.previewRef,
    activeTabId: tabs.slice.activeTabId,
    tabsRef: tabs.tabsRef,
    activeTabIdRef: tabs.activeTabIdRef,
  });
  // 9. Native bridge wiring; the page-wide save key is installed here, not by the bridge.
  useNativeBridge(files.startBridge);
  useSaveKey(saveFileRef, tabs.tabsRef, tabs.activeTabIdRef);
  // 10.-11. Autosave timer, outside-press closer.
  // 12. Version lists of earlier releases are removed; the autosave draft is reopened right after.
  useEffect(removeStoredVersions, []);
  // 13. Context-menu closer.
  useContextMenuCloser(chrome.slice.contextMenu, chrome.setContextMenu);
  // 14. Page-wide shortcuts.
  useGlobalShortcuts(value);
  // 15. Escape ends focus mode.
  useFocusModeEscape(focus.slice.focusMode, focus.exitFocusMode);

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
        {/* Toolbar and TabBar, not in focus mode. */}
        <div className="flex flex-1 min-h-0 overflow-hidden">
          {/* Sidebar, not in focus mode. */}
          <EditorPane />
        </div>
        {/* StatusBar, not in focus mode. */}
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
