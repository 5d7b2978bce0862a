import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type DragEvent,
  type MutableRefObject,
  type SetStateAction,
} from 'react';
import { activeTabOf } from '../workspace/tabStore';
import { useLatest } from '../workspace/useLatest';
import { useRegisteredCommands, type Command } from '../commands/registry';
import { checkTabUnsaved, type DocumentTab } from '../workspace/documentTab';
import { removeStored, SafeStorageWrite } from '../workspace/storage';
import type { TabsState } from '../workspace/useTabs';
import { createCloseActions, type CloseConfirmation } from './closeProtocol';
import { draftKeeperFor } from './autosaveDraft';
import { shellDraftHost, type DraftHost } from './draftHost';
import { createDocumentActions, type DiskChangeAnswer, type FileServices } from './documents';
import { createDropHandlers } from './dropFiles';
import { isDocFile } from './fileNames';
import { startNativeBridge, type Unsubscribe } from './nativeBridge';
import { readRecentFiles, RECENT_FILES_KEY, withRecentFile, type RecentFile } from './recentFiles';
import type { FileOrigin } from './saveTarget';
import type { StartupDocument } from '../shell';

/** What the files subsystem needs from the desktop program. */
export interface FilesHost extends FileServices {
  isDesktop: boolean;
  callHost(command: string): Promise<unknown>;
  /** The command-line documents handed to the page's first load (see web/shell/startupDocuments.ts). */
  startupDocuments?(): StartupDocument[] | null;
  forgetStartupDocuments?(): void;
  onEvent(event: string, handler: (payload: unknown) => void): Promise<Unsubscribe>;
  onFileDrop(handler: (payload: unknown) => void): Promise<Unsubscribe>;
}

export interface FilesSlice {
  handleOpenFile: () => Promise<void>;
  handleSaveFile: (tab?: DocumentTab) => Promise<boolean>;
  recentFiles: RecentFile[];
  showRecentFiles: boolean;
  setShowRecentFiles: Dispatch<SetStateAction<boolean>>;
  openRecentFile: (entry: RecentFile) => Promise<void>;
  clearRecentFiles: () => void;
  isDragOver: boolean;
  showCloseConfirm: CloseConfirmation | null;
  handleSaveAndClose: () => Promise<void>;
  handleCancelClose: () => void;
  handleForceClose: () => void;
  /** The file a save found changed on disk, while the user is asked what to do; else null. */
  diskChangeQuestion: string | null;
  answerDiskChange: (answer: DiskChangeAnswer) => void;
}

/** Saves one tab; true when it was written, false when cancelled or failed. */
export type SaveTab = (tab: DocumentTab) => Promise<boolean>;

export type AddRecentFile = (name: string, content: string, path?: string | null) => void;

export interface FilesState {
  slice: FilesSlice;
  setShowCloseConfirm: (question: CloseConfirmation | null) => void;
  openFileFromPath: (path: string) => Promise<boolean>;
  addRecentFile: AddRecentFile;
  addRecentFileRef: MutableRefObject<AddRecentFile>;
  isDocFile: typeof isDocFile;
  /** The page root's drag handlers. */
  dragHandlers: {
    onDragOver: (event: DragEvent) => void;
    onDragLeave: (event: DragEvent) => void;
    onDrop: (event: DragEvent) => void;
  };
  /** The full path of the file a tab was read from or last saved to. */
  originPathOf: (tabId: number) => string | null;
  /** Forgets what the files subsystem kept about a closed tab and dismisses any pending question. */
  onTabClosed: (tabId: number) => void;
  /** Subscribes to the host's events and asks for the command-line files; returns the removal. */
  startBridge: () => () => void;
  /**
   * Before the program ends other than by closing its window: true at once when every tab is
   * saved; otherwise the unsaved-changes question decides (true once the tabs are saved or the
   * user chose not to save, false when the question goes without that).
   */
  confirmLeave: () => Promise<boolean>;
}

export interface FilesDeps {
  host: FilesHost;
  tabs: TabsState;
  showToastRef: MutableRefObject<(message: string) => void>;
  saveFileRef: MutableRefObject<SaveTab | null>;
  /** The draft's copy on disk; the desktop program's by default. */
  draftHost?: DraftHost;
  /**
   * Handed documents that already are tabs of the first render (see documentsAtStart.ts), in the
   * order the host handed them; read once. The bridge records them as opened from their paths
   * and opens only the handed documents after them.
   */
  openedAtStart?: readonly { tabId: number; path: string; content: string }[];
}

/**
 * Documents in and out: opening, saving, recent files, drops, and the close protocol. The
 * operations are created once and read the current tabs, toast and host through references.
 */
export function useFilesSlice({
  host,
  tabs,
  showToastRef,
  saveFileRef,
  draftHost,
  openedAtStart,
}: FilesDeps): FilesState {
  const [adoptAtStart] = useState(() => ({ documents: openedAtStart ?? [], done: false }));
  const [drafts] = useState(() => draftKeeperFor(draftHost ?? shellDraftHost));
  const [recentFiles, setRecentFiles] = useState(readRecentFiles);
  const [showRecentFiles, setShowRecentFiles] = useState(false);
  const [isDragOver, setIsDragOver] = useState(false);
  const [showCloseConfirm, setCloseConfirmState] = useState<CloseConfirmation | null>(null);
  const [diskChangeQuestion, setDiskChangeQuestion] = useState<string | null>(null);
  const diskChangeReply = useRef<((answer: DiskChangeAnswer) => void) | null>(null);

  const recentRef = useRef(recentFiles);
  // Set together with the state, so the close protocol sees a question the moment it is raised.
  const closeConfirmRef = useRef(showCloseConfirm);
  // Where each open tab's text came from, by tab id; see saveTarget.ts.
  const origins = useRef(new Map<number, FileOrigin>());
  const live = useLatest({ host, tabs });

  const setShowCloseConfirm = useCallback((question: CloseConfirmation | null) => {
    const previous = closeConfirmRef.current;
    closeConfirmRef.current = question;
    setCloseConfirmState(question);
    // A question waiting to let the program end otherwise, dismissed or replaced by another.
    if (previous && previous !== question) previous.onStay?.();
  }, []);

  const confirmLeave = useCallback(
    () =>
      new Promise<boolean>((resolve) => {
        if (!live.current.tabs.tabsRef.current.some(checkTabUnsaved)) {
          resolve(true);
          return;
        }
        let settled = false;
        const settle = (leave: boolean) => {
          if (settled) return;
          settled = true;
          resolve(leave);
        };
        setShowCloseConfirm({ isGlobal: true, onLeave: () => settle(true), onStay: () => settle(false) });
      }),
    [live, setShowCloseConfirm],
  );

  const addRecentFile = useCallback<AddRecentFile>((name, content, path = null) => {
    const next = withRecentFile(recentRef.current, name, content, path, Date.now());
    recentRef.current = next;
    setRecentFiles(next);
    SafeStorageWrite(RECENT_FILES_KEY, next);
  }, []);
  const addRecentFileRef = useRef(addRecentFile);

  const clearRecentFiles = useCallback(() => {
    recentRef.current = [];
    setRecentFiles([]);
    removeStored(RECENT_FILES_KEY);
  }, []);

  const openTab = useCallback(
    (content: string, currentFile: string | null, readOnly: boolean, origin: FileOrigin | null) => {
      const id = live.current.tabs.openNewTab(content, currentFile, readOnly);
      if (origin) origins.current.set(id, origin);
    },
    [live],
  );

  // One question at a time: a new one (a second save) answers the pending one with "cancel".
  const askDiskChange = useCallback((name: string) => {
    diskChangeReply.current?.('cancel');
    setDiskChangeQuestion(name);
    return new Promise<DiskChangeAnswer>((resolve) => {
      diskChangeReply.current = resolve;
    });
  }, []);
  const answerDiskChange = useCallback((answer: DiskChangeAnswer) => {
    const reply = diskChangeReply.current;
    diskChangeReply.current = null;
    setDiskChangeQuestion(null);
    reply?.(answer);
  }, []);

  const documents = useMemo(() => {
    const files: FileServices = {
      pickOpenPaths: (options) => live.current.host.pickOpenPaths(options),
      pickSavePath: (options) => live.current.host.pickSavePath(options),
      loadTextFile: (path) => live.current.host.loadTextFile(path),
      saveTextFile: (path, text) => live.current.host.saveTextFile(path, text),
      pathKind: (path) => live.current.host.pathKind?.(path) ?? Promise.reject(new Error('no path kinds')),
    };
    return createDocumentActions<DocumentTab>({
      files,
      openTab,
      originOf: (id) => origins.current.get(id),
      rememberOrigin: (id, origin) => origins.current.set(id, origin),
      activeTab: () => activeTabOf(live.current.tabs.slice.tabStore.get()),
      markSaved: (id, text, currentFile) => live.current.tabs.slice.markSaved(id, text, currentFile),
      addRecentFile: (name, content, path) => addRecentFileRef.current(name, content, path),
      closeRecentFiles: () => setShowRecentFiles(false),
      showToast: (message) => showToastRef.current(message),
      removeDraft: (tabId) => drafts.removeOf(tabId),
      askDiskChange,
    });
  }, [live, openTab, showToastRef, askDiskChange, drafts]);

  const handleSaveFile = documents.handleSaveFile;
  useLayoutEffect(() => {
    saveFileRef.current = handleSaveFile;
  }, [saveFileRef, handleSaveFile]);

  const close = useMemo(
    () =>
      // The factory only keeps these closures; they read the refs when the protocol runs.
      // eslint-disable-next-line react-hooks/refs
      createCloseActions<DocumentTab>({
        pending: () => closeConfirmRef.current,
        setPending: setShowCloseConfirm,
        tabs: () => live.current.tabs.tabsRef.current,
        activeTabId: () => live.current.tabs.activeTabIdRef.current,
        saveTab: (tab) => (saveFileRef.current ?? handleSaveFile)(tab),
        doCloseTab: (id) => live.current.tabs.doCloseTab(id),
        clearActiveText: () => live.current.tabs.slice.handleContentChange(''),
        continueClose: () => live.current.host.callHost('continue_close'),
        cancelClose: () => live.current.host.callHost('cancel_close'),
      }),
    [live, saveFileRef, handleSaveFile, setShowCloseConfirm],
  );

  const drop = useMemo(
    () =>
      // As above: `openTab` reads its refs when a drop opens a tab, not now.
      // eslint-disable-next-line react-hooks/refs
      createDropHandlers({
        isDesktop: host.isDesktop,
        setDragOver: setIsDragOver,
        openReadOnly: (text, name) => openTab(text, name, true, null),
      }),
    [host.isDesktop, openTab],
  );

  const originPathOf = useCallback((tabId: number) => origins.current.get(tabId)?.path ?? null, []);

  const onTabClosed = useCallback(
    (tabId: number) => {
      origins.current.delete(tabId);
      setShowCloseConfirm(null);
    },
    [setShowCloseConfirm],
  );

  // The recent-files menu's entries name the file by its position in the list.
  useRegisteredCommands(
    useMemo(
      (): Command[] => [
        {
          id: 'openRecentFile',
          label: '打开最近文件',
          run: ({ subject } = {}) => {
            const entry = typeof subject === 'number' ? recentRef.current[subject] : undefined;
            if (entry) void documents.openRecentFile(entry);
          },
        },
      ],
      [documents],
    ),
  );

  const startBridge = useCallback(() => {
    // Once, even when the wiring is started again: the tabs exist once.
    if (!adoptAtStart.done) {
      adoptAtStart.done = true;
      for (const { tabId, path, content } of adoptAtStart.documents)
        documents.adoptOpenedFile(tabId, path, content);
    }
    const adopted = adoptAtStart.documents.length;
    return startNativeBridge({
      isDesktop: live.current.host.isDesktop,
      onFileDrop: (handler) => live.current.host.onFileDrop(handler),
      onEvent: (event, handler) => live.current.host.onEvent(event, handler),
      callHost: (command) => live.current.host.callHost(command),
      startupDocuments: () => live.current.host.startupDocuments?.()?.slice(adopted) ?? null,
      forgetStartupDocuments: () => live.current.host.forgetStartupDocuments?.(),
      openFileFromPath: (path, knownText) => documents.openFileFromPath(path, knownText),
      onCloseRequested: close.onCloseRequested,
    });
  }, [live, documents, close, adoptAtStart]);

  return {
    slice: {
      handleOpenFile: documents.handleOpenFile,
      handleSaveFile,
      recentFiles,
      showRecentFiles,
      setShowRecentFiles,
      openRecentFile: documents.openRecentFile,
      clearRecentFiles,
      isDragOver,
      showCloseConfirm,
      handleSaveAndClose: close.handleSaveAndClose,
      handleCancelClose: close.handleCancelClose,
      handleForceClose: close.handleForceClose,
      diskChangeQuestion,
      answerDiskChange,
    },
    setShowCloseConfirm,
    openFileFromPath: documents.openFileFromPath,
    addRecentFile,
    addRecentFileRef,
    isDocFile,
    dragHandlers: {
      onDragOver: drop.handleDragOver,
      onDragLeave: drop.handleDragLeave,
      onDrop: drop.handleDrop,
    },
    originPathOf,
    onTabClosed,
    startBridge,
    confirmLeave,
  };
}

/** The native-bridge wiring: set up once when the page mounts, removed with it. */
export function useNativeBridge(startBridge: () => () => void): void {
  const startRef = useLatest(startBridge);
  useEffect(() => startRef.current(), [startRef]);
}
