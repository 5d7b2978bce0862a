// The pending unsaved-changes question and the three answers its dialog offers.
import { checkTabUnsaved } from '../workspace/documentTab';

export type CloseConfirmation =
  | {
      tabId: number;
      filename: string;
      isClear?: undefined;
      isGlobal?: undefined;
      onLeave?: undefined;
      onStay?: undefined;
    }
  | {
      tabId: number;
      filename: string;
      isClear: true;
      isGlobal?: undefined;
      onLeave?: undefined;
      onStay?: undefined;
    }
  | {
      isGlobal: true;
      tabId?: undefined;
      filename?: undefined;
      isClear?: undefined;
      /**
       * Set when the program is about to end some other way than by closing the window (an
       * update's installer takes over): the answers that would close the window call this
       * instead. `onStay` is called when the question goes without leaving.
       */
      onLeave?: () => void;
      onStay?: () => void;
    };

export type CloseKind = 'tab' | 'clear' | 'window';

/** A record with `isClear` is a clear question whatever else it holds. */
export function closeKind(question: CloseConfirmation): CloseKind {
  if (question.isClear) return 'clear';
  if (question.isGlobal) return 'window';
  return 'tab';
}

export interface CloseTab {
  id: number;
  content: string;
  initialSavedContent: string;
}

export interface CloseEnv<T extends CloseTab> {
  pending(): CloseConfirmation | null;
  setPending(question: CloseConfirmation | null): void;
  tabs(): readonly T[];
  activeTabId(): number | null;
  saveTab(tab: T): Promise<boolean>;
  doCloseTab(tabId: number): void;
  /** Empties the active tab's text as one ordinary, undoable edit. */
  clearActiveText(): void;
  continueClose(): Promise<unknown>;
  cancelClose(): Promise<unknown>;
}

// The host's answer to continue_close and cancel_close carries nothing the page could act on.
function ignoreFailure(call: Promise<unknown>) {
  call.catch(() => undefined);
}

export interface CloseActions {
  onCloseRequested(): void;
  handleSaveAndClose(): Promise<void>;
  handleCancelClose(): void;
  handleForceClose(): void;
}

export function createCloseActions<T extends CloseTab>(env: CloseEnv<T>): CloseActions {
  const findTab = (id: number) => env.tabs().find((tab) => tab.id === id);
  let saving = false;

  // A save may wait on a dialog; a question raised meanwhile (a close of the window during a
  // tab's save) replaced this one and stays.
  function dismiss(question: CloseConfirmation) {
    if (env.pending() === question) env.setPending(null);
  }

  // Emptying applies to the active tab; when another tab became active while the question was
  // shown (a file handed over by a second launch, say), the question's tab is left untouched
  // rather than emptying a document nobody asked about.
  function clearQuestionedTab(tabId: number) {
    if (env.activeTabId() === tabId) env.clearActiveText();
  }

  // The window closes, or, for a question raised before the program ends another way, that way
  // goes on; the question is then done.
  function leave(question: CloseConfirmation) {
    if (question.onLeave) {
      question.onLeave();
      dismiss(question);
    } else {
      ignoreFailure(env.continueClose());
    }
  }

  function onCloseRequested() {
    if (env.tabs().some(checkTabUnsaved)) env.setPending({ isGlobal: true });
    else ignoreFailure(env.continueClose());
  }

  async function saveAllThenClose(question: CloseConfirmation) {
    const ids = env
      .tabs()
      .filter(checkTabUnsaved)
      .map((tab) => tab.id);
    for (const id of ids) {
      // The latest record of each tab is saved, so text typed while an earlier dialog was open
      // is written too; a tab closed in the meantime has nothing left to save.
      const tab = findTab(id);
      if (!tab) continue;
      if (!(await env.saveTab(tab))) {
        dismiss(question);
        return;
      }
    }
    leave(question);
  }

  async function answerWithSave(question: CloseConfirmation) {
    switch (closeKind(question)) {
      case 'window':
        await saveAllThenClose(question);
        return;
      case 'clear': {
        const tabId = question.tabId as number;
        const tab = findTab(tabId);
        if (tab && !(await env.saveTab(tab))) {
          dismiss(question);
          return;
        }
        clearQuestionedTab(tabId);
        dismiss(question);
        return;
      }
      case 'tab': {
        const tabId = question.tabId as number;
        const tab = findTab(tabId);
        if (!tab || !(await env.saveTab(tab))) {
          dismiss(question);
          return;
        }
        env.doCloseTab(tabId);
        return;
      }
    }
  }

  // One answer at a time: a second press while the saves run would start a second round of
  // save dialogs for the same tabs.
  async function handleSaveAndClose() {
    const question = env.pending();
    if (!question || saving) return;
    saving = true;
    try {
      await answerWithSave(question);
    } finally {
      saving = false;
    }
  }

  function handleCancelClose() {
    const question = env.pending();
    if (question && closeKind(question) === 'window' && !question.onLeave) ignoreFailure(env.cancelClose());
    env.setPending(null);
  }

  function handleForceClose() {
    const question = env.pending();
    if (!question) return;
    switch (closeKind(question)) {
      case 'window':
        leave(question);
        return;
      case 'clear':
        clearQuestionedTab(question.tabId as number);
        dismiss(question);
        return;
      case 'tab':
        env.doCloseTab(question.tabId as number);
        return;
    }
  }

  return { onCloseRequested, handleSaveAndClose, handleCancelClose, handleForceClose };
}
