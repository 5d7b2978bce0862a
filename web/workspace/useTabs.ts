import { useCallback, useMemo, useRef, useState, type MutableRefObject, type SetStateAction } from 'react';
import { readStoredText } from './pageStorage';
import { STORAGE_KEYS } from './settingsSchema';
import {
  applyEdit,
  checkTabUnsaved,
  closeTab,
  createTab,
  isHtmlFile,
  pickActiveTab,
  stepRedo,
  stepUndo,
  updateActiveTab,
  type DocumentTab,
  type TabList,
} from './documentTab';

export interface TabsSlice {
  tabs: DocumentTab[];
  activeTab: DocumentTab | undefined;
  activeTabId: number;
  lines: string[];
  isHtmlDoc: boolean;
  checkTabUnsaved: (tab: DocumentTab | null | undefined) => boolean;
  anyUnsaved: boolean;
  handleNewFile: () => void;
  switchTab: (id: number) => void;
  handleCloseTab: (id: number, event?: { stopPropagation(): void }) => void;
  toggleTabReadOnly: (id: number) => void;
  handleUndo: () => void;
  handleRedo: () => void;
  handleContentChange: ContentChange;
}

/**
 * The ordinary edit. A caller that already holds the new text split at every "\n" (the editor
 * builds it from the lines it did not touch) passes those lines along, so the text is not split
 * again; they must be exactly `text.split('\n')`.
 */
export type ContentChange = (text: string, lines?: string[]) => void;

/** The unsaved-changes question for one tab, as the close protocol raises it. */
export interface TabCloseQuestion {
  tabId: number;
  filename: string;
}

/**
 * What later parts of the page hook into the tab operations. App assigns these on every render,
 * so the operations, which are created once, always call the current handlers.
 */
export interface TabLinks {
  /** Closes the popups tied to the old tab's text (context menu, emoji picker) on a switch. */
  onSwitchTab?: () => void;
  /** Raises the unsaved-changes question instead of closing an unsaved tab. */
  askToCloseTab?: (question: TabCloseQuestion) => void;
  /** Runs after a tab was closed: drops its in-memory versions and any pending question. */
  onTabClosed?: (tabId: number) => void;
}

export type OpenNewTab = (content?: string, currentFile?: string | null, readOnly?: boolean) => void;

export interface TabsState {
  slice: TabsSlice;
  activeTabContent: string;
  openNewTab: OpenNewTab;
  doCloseTab: (id: number) => void;
  setTabs: (update: SetStateAction<DocumentTab[]>) => void;
  setActiveTabState: (update: SetStateAction<DocumentTab>) => void;
  tabsRef: MutableRefObject<DocumentTab[]>;
  activeTabIdRef: MutableRefObject<number>;
  handleContentChangeRef: MutableRefObject<ContentChange>;
  /** Empty during the first render; App fills it after each commit in which `openNewTab` changed. */
  openNewTabRef: MutableRefObject<OpenNewTab | null>;
  links: MutableRefObject<TabLinks>;
}

export const UNTITLED_FILE_NAME = '未命名.md';

/** A text with its lines, for texts the page held recently. */
interface KnownLines {
  text: string;
  lines: string[];
}

/** Recent texts whose lines are kept: undo and redo over the last few steps reuse them. */
const KNOWN_LINES_LIMIT = 4;

function rememberLines(known: KnownLines[], text: string, lines: string[]): void {
  known.unshift({ text, lines });
  if (known.length > KNOWN_LINES_LIMIT) known.length = KNOWN_LINES_LIMIT;
}

/** The lines of a text: those kept for it when it is one of the recent texts, else split anew. */
function linesOfText(known: KnownLines[], text: string): string[] {
  // A text handed on from an edit is the very same string, so the first comparison is cheap.
  const found = known.find((entry) => entry.text === text);
  if (found) return found.lines;
  const lines = text.split('\n');
  rememberLines(known, text, lines);
  return lines;
}

/** The first tab: the welcome document until the user has seen it, then an empty one. */
function startTabs(welcomeDocument: string): TabList {
  const welcomed = readStoredText(STORAGE_KEYS.welcomed) === 'true';
  const tab = createTab(welcomed ? '' : welcomeDocument);
  return { tabs: [tab], activeTabId: tab.id };
}

/**
 * The open documents. Tabs and the active id live in one state value, so every update, however
 * late it applies, finds the active tab of the state it applies to rather than of the render
 * that created the callback.
 */
export function useTabs(welcomeDocument: string): TabsState {
  const [list, setList] = useState(() => startTabs(welcomeDocument));
  const { tabs, activeTabId } = list;

  const tabsRef = useRef(tabs);
  const activeTabIdRef = useRef(activeTabId);
  tabsRef.current = tabs;
  activeTabIdRef.current = activeTabId;
  const links = useRef<TabLinks>({});
  const openNewTabRef = useRef<OpenNewTab | null>(null);

  const setTabs = useCallback((update: SetStateAction<DocumentTab[]>) => {
    setList((current) => {
      const next = typeof update === 'function' ? update(current.tabs) : update;
      return next === current.tabs ? current : { ...current, tabs: next };
    });
  }, []);

  const setActiveTabState = useCallback((update: SetStateAction<DocumentTab>) => {
    setList((current) =>
      updateActiveTab(current, (tab) => (typeof update === 'function' ? update(tab) : update)),
    );
  }, []);

  const openNewTab = useCallback<OpenNewTab>((content = '', currentFile = null, readOnly = false) => {
    const tab = createTab(content, currentFile, readOnly);
    setList((current) => ({ tabs: [...current.tabs, tab], activeTabId: tab.id }));
  }, []);

  const handleNewFile = useCallback(() => openNewTab(), [openNewTab]);

  const switchTab = useCallback((id: number) => {
    setList((current) => (current.activeTabId === id ? current : { ...current, activeTabId: id }));
    links.current.onSwitchTab?.();
  }, []);

  const toggleTabReadOnly = useCallback((id: number) => {
    setList((current) => {
      if (!current.tabs.some((tab) => tab.id === id)) return current;
      return {
        ...current,
        tabs: current.tabs.map((tab) => (tab.id === id ? { ...tab, readOnly: !tab.readOnly } : tab)),
      };
    });
  }, []);

  const knownLines = useRef<KnownLines[]>([]);

  const handleContentChange = useCallback<ContentChange>((text, lines) => {
    if (lines) rememberLines(knownLines.current, text, lines);
    setList((current) => updateActiveTab(current, (tab) => applyEdit(tab, text)));
  }, []);
  const handleContentChangeRef = useRef(handleContentChange);
  handleContentChangeRef.current = handleContentChange;

  const handleUndo = useCallback(() => setList((current) => updateActiveTab(current, stepUndo)), []);
  const handleRedo = useCallback(() => setList((current) => updateActiveTab(current, stepRedo)), []);

  const doCloseTab = useCallback((id: number) => {
    if (!tabsRef.current.some((tab) => tab.id === id)) return;
    const replacement = createTab('');
    setList((current) => closeTab(current, id, replacement) || current);
    links.current.onTabClosed?.(id);
  }, []);

  const handleCloseTab = useCallback(
    (id: number, event?: { stopPropagation(): void }) => {
      event?.stopPropagation();
      const tab = tabsRef.current.find((candidate) => candidate.id === id);
      if (!tab) return;
      if (!checkTabUnsaved(tab)) {
        doCloseTab(id);
        return;
      }
      links.current.askToCloseTab?.({ tabId: id, filename: tab.currentFile || UNTITLED_FILE_NAME });
    },
    [doCloseTab],
  );

  const activeTab = pickActiveTab(tabs, activeTabId);
  const activeTabContent = activeTab?.content ?? '';
  const lines = useMemo(() => linesOfText(knownLines.current, activeTabContent), [activeTabContent]);
  const anyUnsaved = useMemo(() => tabs.some(checkTabUnsaved), [tabs]);

  return {
    slice: {
      tabs,
      activeTab,
      activeTabId,
      lines,
      isHtmlDoc: isHtmlFile(activeTab?.currentFile),
      checkTabUnsaved,
      anyUnsaved,
      handleNewFile,
      switchTab,
      handleCloseTab,
      toggleTabReadOnly,
      handleUndo,
      handleRedo,
      handleContentChange,
    },
    activeTabContent,
    openNewTab,
    doCloseTab,
    setTabs,
    setActiveTabState,
    tabsRef,
    activeTabIdRef,
    handleContentChangeRef,
    openNewTabRef,
    links,
  };
}
