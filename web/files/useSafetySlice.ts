// The safety nets around the open documents (autosave drafts, version history, favourites) and the
// folder tree. Operations are created once and read the current tabs, files and toast through
// references; the favourites and the tree live in React state, the versions in a store that the
// history panel selects its tab's list from.
import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { Folder, Star } from 'lucide-react';
import { useRegisteredCommands, type Command } from '../commands/registry';
import { call_host, pick_open_paths } from '../shell';
import { SafeStorageWrite } from '../workspace/storage';
import type { Store } from '../workspace/store';
import { activeTabOf } from '../workspace/tabStore';
import { useLatest } from '../workspace/useLatest';
import type { TabsState } from '../workspace/useTabs';
import { draftKeeperFor, draftOf, draftRecovery, readDraft, type AutosaveDraft } from './autosaveDraft';
import { shellDraftHost, type DraftHost } from './draftHost';
import { startAutosave } from './autosave';
import { fallbackText, FAVORITES_KEY, readFavorites, toggledFavorites, type Favorite } from './favorites';
import {
  buildFileTree,
  CLOSE_FILE_TREE,
  findTreeFile,
  OPEN_TREE_FILE,
  TOGGLE_TREE_FOLDER,
  TREE_FILE_LIMIT,
  type FileTreeEntry,
  type FileTreeLevel,
} from './folderTree';
import { createVersionStore, findVersion, withoutTab, withVersion, type VersionMap } from './versionHistory';

/** The desktop program as the folder tree uses it. */
export interface FolderHost {
  pickFolder(): Promise<string | string[] | null>;
  readDir(path: string): Promise<unknown>;
}

export const shellFolderHost: FolderHost = {
  pickFolder: () => pick_open_paths({ directory: true, multiple: false }),
  readDir: (path) => call_host('read_dir_by_path', { path }),
};

export interface SafetySlice {
  autoSaveStatus: string;
  versionStore: Store<VersionMap>;
  restoreVersion: (versionId: number) => void;
  favorites: Favorite[];
  toggleFavorite: () => void;
  openFavorite: (entry: Favorite) => Promise<void>;
  removeFavorite: (index: number) => void;
  fileTreeFiles: FileTreeLevel;
  setFileTreeFiles: (root: FileTreeLevel) => void;
  expandedFolders: ReadonlyMap<string, boolean>;
  toggleFolder: (key: string) => void;
  openFileFromTree: (entry: FileTreeEntry) => void;
  handleOpenFolder: () => Promise<void>;
}

export interface SafetyDeps {
  tabs: TabsState;
  showToastRef: MutableRefObject<(message: string) => void>;
  openFileFromPath: (path: string) => Promise<boolean>;
  originPathOf: (tabId: number) => string | null;
  folderHost?: FolderHost;
  /** The draft's copy on disk; the desktop program's by default. */
  draftHost?: DraftHost;
}

export interface SafetyState {
  slice: SafetySlice;
  /** Reopens the stored draft as a new unsaved tab; runs once per page, later calls do nothing. */
  recoverDraft: () => void;
}

const EMPTY_TREE: FileTreeLevel = new Map();

export function useSafetySlice(deps: SafetyDeps): SafetyState {
  const { tabs } = deps;
  const live = useLatest(deps);
  const [versionStore] = useState(createVersionStore);
  const [autoSaveStatus, setAutoSaveStatus] = useState('');
  const [favorites, setFavoritesState] = useState(readFavorites);
  const favoritesRef = useRef(favorites);
  const [fileTreeFiles, setFileTreeFiles] = useState<FileTreeLevel>(EMPTY_TREE);
  const [expandedFolders, setExpandedFolders] = useState<ReadonlyMap<string, boolean>>(() => new Map());
  const fileTreeRef = useLatest(fileTreeFiles);
  const recovered = useRef(false);

  const toast = useCallback((message: string) => live.current.showToastRef.current(message), [live]);
  const [draftHost] = useState(() => deps.draftHost ?? shellDraftHost);
  const drafts = draftKeeperFor(draftHost);
  const activeTab = useCallback(() => activeTabOf(tabs.slice.tabStore.get()), [tabs]);

  useEffect(
    () =>
      startAutosave({
        tabStore: tabs.slice.tabStore,
        writeDraft: (tab) => drafts.write(draftOf(tab, Date.now())),
        saveVersion: (tab) => versionStore.update((map) => withVersion(map, tab.id, tab.content, Date.now())),
        setStatus: setAutoSaveStatus,
        onTabClosed: (tab) => {
          versionStore.update((map) => withoutTab(map, tab.id));
          if (!tabs.slice.checkTabUnsaved(tab)) drafts.removeOf(tab.id);
        },
        onEndRequest: draftHost.available
          ? (flush) => {
              let stop: (() => void) | undefined;
              let stopped = false;
              void draftHost.onEndRequest(flush).then(
                (remove) => (stopped ? remove() : (stop = remove)),
                (error: unknown) => console.warn('无法接收结束前保存草稿的请求:', error),
              );
              return () => {
                stopped = true;
                stop?.();
              };
            }
          : undefined,
      }),
    [tabs, versionStore, drafts, draftHost],
  );

  const recoverDraft = useCallback(() => {
    if (recovered.current) return;
    recovered.current = true;
    const restore = (draft: AutosaveDraft) => {
      const recovery = draftRecovery(draft);
      if (!recovery) return null;
      const id = tabs.slice.openTab(draft.content, recovery.tabName, false);
      // Nothing of the restored text is in a document: it opens as unsaved, so closing it asks
      // first and the draft is retired only when this tab is saved.
      tabs.slice.markSaved(id, '');
      drafts.adopt(draft, id);
      toast(recovery.toast);
      return id;
    };
    // The page's copy is at hand at once, so the restored tab keeps its place before the files
    // the program hands over; the copy on disk follows when it is newer (the page's storage lost
    // the last draft, or never took it).
    // Asked first: handing the page's copy over to its tab rewrites the one on disk.
    const onDisk = drafts.readDisk();
    const local = readDraft();
    const restoredId = local && restore(local);
    void onDisk.then((disk) => {
      if (!disk || !draftRecovery(disk) || (local && disk.timestamp <= local.timestamp)) return;
      if (local && restoredId !== null) {
        if (tabs.slice.applyEditToTab(restoredId, local.content, disk.content))
          drafts.adopt(disk, restoredId);
        return;
      }
      restore(disk);
    });
  }, [tabs, toast, drafts]);

  const restoreVersion = useCallback(
    (versionId: number) => {
      const tab = activeTab();
      const entry = tab && findVersion(versionStore.get(), tab.id, versionId);
      if (!tab || !entry) return;
      if (tabs.slice.applyEditToTab(tab.id, tab.content, entry.content)) toast('已恢复到该版本');
    },
    [activeTab, tabs, toast, versionStore],
  );

  const setFavorites = useCallback((list: Favorite[]) => {
    favoritesRef.current = list;
    setFavoritesState(list);
    SafeStorageWrite(FAVORITES_KEY, list);
  }, []);

  const toggleFavorite = useCallback(() => {
    const tab = activeTab();
    if (!tab) return;
    const source = {
      currentFile: tab.currentFile,
      content: tab.content,
      path: live.current.originPathOf(tab.id),
    };
    const { list, added } = toggledFavorites(favoritesRef.current, source, Date.now());
    setFavorites(list);
    toast(added ? '已添加到收藏夹' : '已从收藏夹移除');
  }, [activeTab, live, setFavorites, toast]);

  const openFavorite = useCallback(
    async (entry: Favorite) => {
      if (entry.path !== null && (await live.current.openFileFromPath(entry.path))) return;
      tabs.slice.openTab(fallbackText(entry), entry.name, true);
      if (entry.path !== null) toast(`无法打开「${entry.path}」，已打开收藏时保存的内容（只读）`);
    },
    [live, tabs, toast],
  );

  const removeFavorite = useCallback(
    (index: number) => {
      if (index < 0 || index >= favoritesRef.current.length) return;
      setFavorites(favoritesRef.current.filter((_, i) => i !== index));
    },
    [setFavorites],
  );

  const toggleFolder = useCallback(
    (key: string) =>
      setExpandedFolders((current) => {
        const next = new Map(current);
        next.set(key, !current.get(key));
        return next;
      }),
    [],
  );

  const openFileFromTree = useCallback(
    (entry: FileTreeEntry) => void live.current.openFileFromPath(entry.path),
    [live],
  );

  const handleOpenFolder = useCallback(async () => {
    const host = live.current.folderHost ?? shellFolderHost;
    try {
      const picked = await host.pickFolder();
      const folder = Array.isArray(picked) ? picked[0] : picked;
      if (!folder) return;
      const nodes = await host.readDir(folder);
      const { root, limited } = buildFileTree(nodes, folder);
      if (limited) toast(`文件夹文件过多，仅显示前 ${TREE_FILE_LIMIT} 个`);
      setFileTreeFiles(root);
    } catch (error) {
      console.error('打开文件夹失败:', error);
      toast('打开文件夹失败');
    }
  }, [live, toast]);

  useRegisteredCommands(
    useMemo(
      (): Command[] => [
        { id: 'openFolder', label: '打开文件夹', icon: Folder, run: () => void handleOpenFolder() },
        {
          id: 'toggleFavorite',
          label: '添加当前文档到收藏',
          icon: Star,
          run: toggleFavorite,
        },
        // The sidebar's entries name the favourite by its position and the version by its id.
        {
          id: 'openFavorite',
          label: '打开收藏',
          run: ({ subject } = {}) => {
            const entry = typeof subject === 'number' ? favoritesRef.current[subject] : undefined;
            if (entry) void openFavorite(entry);
          },
        },
        {
          id: 'removeFavorite',
          label: '删除收藏',
          run: ({ subject } = {}) => {
            if (typeof subject === 'number') removeFavorite(subject);
          },
        },
        // The folder tree's rows name a file by its path and a folder by its key; only a file the
        // tree shows is opened.
        {
          id: OPEN_TREE_FILE,
          label: '打开文件',
          run: ({ subject } = {}) => {
            const entry = typeof subject === 'string' ? findTreeFile(fileTreeRef.current, subject) : null;
            if (entry) openFileFromTree(entry);
          },
        },
        {
          id: TOGGLE_TREE_FOLDER,
          label: '展开或折叠文件夹',
          run: ({ subject } = {}) => {
            if (typeof subject === 'string') toggleFolder(subject);
          },
        },
        { id: CLOSE_FILE_TREE, label: '关闭文件目录', run: () => setFileTreeFiles(EMPTY_TREE) },
        {
          id: 'restoreVersion',
          label: '恢复到此版本',
          run: ({ subject } = {}) => {
            if (typeof subject === 'number') restoreVersion(subject);
          },
        },
      ],
      [
        handleOpenFolder,
        toggleFavorite,
        openFavorite,
        removeFavorite,
        restoreVersion,
        fileTreeRef,
        openFileFromTree,
        toggleFolder,
      ],
    ),
  );

  const slice = useMemo<SafetySlice>(
    () => ({
      autoSaveStatus,
      versionStore,
      restoreVersion,
      favorites,
      toggleFavorite,
      openFavorite,
      removeFavorite,
      fileTreeFiles,
      setFileTreeFiles,
      expandedFolders,
      toggleFolder,
      openFileFromTree,
      handleOpenFolder,
    }),
    [
      autoSaveStatus,
      versionStore,
      restoreVersion,
      favorites,
      toggleFavorite,
      openFavorite,
      removeFavorite,
      fileTreeFiles,
      expandedFolders,
      toggleFolder,
      openFileFromTree,
      handleOpenFolder,
    ],
  );
  return { slice, recoverDraft };
}

/** Reopens the autosave draft once, after the effects declared before it have started. */
export function useDraftRecovery(recoverDraft: () => void): void {
  const recover = useLatest(recoverDraft);
  useEffect(() => recover.current(), [recover]);
}
