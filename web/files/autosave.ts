// The autosave timer. It fires AUTOSAVE_DELAY_MS after the last change of the active tab's text,
// of its saved text or of which tab is active (so typing continuously never autosaves), writes a
// draft of an unsaved editable tab and takes a version of it. It also watches for closed tabs,
// whose versions go and whose draft goes too when they were closed without unsaved changes.
import { checkTabUnsaved, type DocumentTab } from '../workspace/documentTab';
import { activeTabOf, type TabStore } from '../workspace/tabStore';

export const AUTOSAVE_DELAY_MS = 10_000;
export const AUTOSAVE_STATUS_MS = 2_000;
export const AUTOSAVE_STATUS = '已自动保存';

export interface AutosaveEnv {
  tabStore: TabStore;
  /** Writes the tab's draft; true only when it was stored (on disk, inside the program). */
  writeDraft(tab: DocumentTab): boolean | Promise<boolean>;
  saveVersion(tab: DocumentTab): void;
  setStatus(status: string): void;
  onTabClosed(tab: DocumentTab): void;
  /**
   * Lets the program ask for the draft at once when it is about to end; `flush` writes what the
   * timer would write and settles when that is done. Returns the removal.
   */
  onEndRequest?(flush: () => Promise<void>): () => void;
}

/** Starts the timer and the watch; returns their removal. */
export function startAutosave(env: AutosaveEnv): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let statusTimer: ReturnType<typeof setTimeout> | undefined;

  let stopped = false;

  const showStatus = () => {
    if (stopped) return;
    env.setStatus(AUTOSAVE_STATUS);
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => env.setStatus(''), AUTOSAVE_STATUS_MS);
  };

  const fire = async () => {
    try {
      const tab = activeTabOf(env.tabStore.get());
      if (!tab || tab.readOnly) return;
      const written = checkTabUnsaved(tab) ? env.writeDraft(tab) : false;
      env.saveVersion(tab);
      // The status only ever reports a draft that was actually stored.
      if (await written) showStatus();
    } catch (error) {
      // A safety copy that could not be taken must not disturb the editing; the next change arms
      // the timer again.
      console.warn('自动保存失败:', error);
    }
  };

  const arm = () => {
    clearTimeout(timer);
    timer = setTimeout(() => void fire(), AUTOSAVE_DELAY_MS);
  };

  const watched = (tabs: readonly DocumentTab[], activeTabId: number) => {
    const tab = tabs.find((candidate) => candidate.id === activeTabId);
    return [activeTabId, tab?.content, tab?.initialSavedContent] as const;
  };
  let list = env.tabStore.get();
  let last = watched(list.tabs, activeTabOf(list)?.id ?? list.activeTabId);

  const unsubscribe = env.tabStore.subscribe(() => {
    const previous = list;
    list = env.tabStore.get();
    if (previous.tabs !== list.tabs) {
      const open = new Set(list.tabs.map((tab) => tab.id));
      for (const tab of previous.tabs) if (!open.has(tab.id)) env.onTabClosed(tab);
    }
    const now = watched(list.tabs, activeTabOf(list)?.id ?? list.activeTabId);
    if (now.some((value, i) => value !== last[i])) {
      last = now;
      arm();
    }
  });
  arm();
  const stopEndRequests = env.onEndRequest?.(() => {
    clearTimeout(timer);
    return fire();
  });

  return () => {
    stopped = true;
    stopEndRequests?.();
    unsubscribe();
    clearTimeout(timer);
    clearTimeout(statusTimer);
  };
}
