// The editing operations of the page: insertions around the selection, select all, clearing,
// the completion menu and the syntax check. Every insertion goes through `handleInsert`; all of
// them act only on the active tab's text area while it is on the page, so nothing edits a tab
// shown read-only or in reading mode.

import { useCallback, useMemo, useState, type MutableRefObject } from 'react';
import { useLatest } from '../workspace/useLatest';
import type { PopupAnchor } from '../ui/menuPosition';
import { checkTabUnsaved, type DocumentTab } from '../workspace/documentTab';
import { activeTabOf, tabDisplayName, type TabStore } from '../workspace/tabStore';
import { choosePaneView } from './paneView';
import { caretLine, COMPLETION_ITEMS, type CompletionItem } from './markdownInsertions';
import type { EditorActions } from './editorCommands';
import type { EditorTextHandle } from './editorTextHandle';
import { validateMarkdownText, type SyntaxIssue } from './syntaxCheck';
import type { ElementsByTab } from './useEditorSlice';

export type ApplyEditToTab = (tabId: number, expectedText: string, newText: string) => boolean;

export interface EditingSlice {
  handleInsert: (before: string, after?: string) => void;
  handleSelectAll: () => void;
  handleClearContent: () => void;
  showCompletion: boolean;
  setShowCompletion: (open: boolean) => void;
  completionAnchor: PopupAnchor | null;
  setCompletionAnchor: (anchor: PopupAnchor | null) => void;
  completionItems: readonly CompletionItem[];
  showCompletionSuggestions: () => void;
  insertCompletion: (item: CompletionItem) => void;
  validateMarkdown: () => void;
  syntaxErrors: SyntaxIssue[];
  showSyntaxErrors: boolean;
  setShowSyntaxErrors: (open: boolean) => void;
}

export interface EditingInput {
  tabStore: TabStore;
  /** The shown text area's operations; null while none is on the page. */
  editorActions: MutableRefObject<EditorActions | null>;
  editorRefs: MutableRefObject<ElementsByTab<EditorTextHandle>>;
  editorScrollRefs: MutableRefObject<ElementsByTab<HTMLDivElement>>;
  lineHeightPx: number;
  /** Whether the rendered document takes the editor's place (the text area is then not shown). */
  readingMode: boolean;
  applyEditToTab: ApplyEditToTab;
  /** Asks the user before the clear; the files subsystem owns the question and its answer. */
  setShowCloseConfirm: (question: { tabId: number; filename: string; isClear: true }) => void;
}

export interface EditingState {
  slice: EditingSlice;
  /** The caret's 0-based line; the last line of the text without a text area on the page. */
  getCurrentLineIndex: () => number;
  /**
   * Whether the page shows the active tab's text area (what the editing commands need), by the
   * state that decides it rather than by the mounted element: the render that draws the controls
   * already has the answer the text area's mount will bear out.
   */
  canEdit: () => boolean;
  /** Opens the completion menu under `anchor`, or under the caret's line without one. */
  openCompletion: (anchor?: PopupAnchor) => void;
}

/** Below the caret's line in the editor, for the completion menu opened without a button. */
export function caretAnchor(
  editor: EditorTextHandle,
  scroller: HTMLElement | undefined,
  lineHeight: number,
): PopupAnchor {
  const box = (scroller ?? editor.element)?.getBoundingClientRect();
  const line = caretLine(editor.value, editor.selectionStart);
  const top = (box?.top ?? 0) + 8 + line * lineHeight - (scroller?.scrollTop ?? 0);
  return { left: (box?.left ?? 0) + 48, bottom: top + lineHeight };
}

export function useEditing(input: EditingInput): EditingState {
  const current = useLatest(input);

  const [showCompletion, setShowCompletion] = useState(false);
  const [completionAnchor, setCompletionAnchor] = useState<PopupAnchor | null>(null);
  const [completionItems, setCompletionItems] = useState<readonly CompletionItem[]>([]);
  const [syntaxErrors, setSyntaxErrors] = useState<SyntaxIssue[]>([]);
  const [showSyntaxErrors, setShowSyntaxErrors] = useState(false);

  /** The active tab with its text area, when that is on the page. */
  const editing = useCallback((): {
    tab: DocumentTab;
    editor: EditorTextHandle;
    actions: EditorActions;
  } | null => {
    const { tabStore, editorActions, editorRefs } = current.current;
    const tab = activeTabOf(tabStore.get());
    const actions = editorActions.current;
    const editor = tab && editorRefs.current[tab.id];
    return tab && actions && editor?.mounted ? { tab, editor, actions } : null;
  }, [current]);

  const handleInsert = useCallback(
    (before: string, after = '') => {
      editing()?.actions.insert(before, after);
    },
    [editing],
  );

  const handleSelectAll = useCallback(() => {
    const target = editing();
    if (!target) return;
    target.editor.focus();
    target.actions.selectAll();
  }, [editing]);

  const handleClearContent = useCallback(() => {
    const target = editing();
    if (!target) return;
    const { tab } = target;
    if (checkTabUnsaved(tab)) {
      const filename = tabDisplayName(tab);
      current.current.setShowCloseConfirm({ tabId: tab.id, filename, isClear: true });
      return;
    }
    if (tab.content !== '') current.current.applyEditToTab(tab.id, tab.content, '');
  }, [editing, current]);

  const showCompletionSuggestions = useCallback(() => {
    setCompletionItems(COMPLETION_ITEMS);
    setShowCompletion(true);
    setCompletionAnchor((anchor) => {
      if (anchor) return anchor;
      const target = editing();
      if (!target) return null;
      const { editorScrollRefs, lineHeightPx } = current.current;
      return caretAnchor(target.editor, editorScrollRefs.current[target.tab.id], lineHeightPx);
    });
  }, [editing, current]);

  const openCompletion = useCallback(
    (anchor?: PopupAnchor) => {
      const target = editing();
      if (!target) return;
      const { editorScrollRefs, lineHeightPx } = current.current;
      setCompletionAnchor(
        anchor ?? caretAnchor(target.editor, editorScrollRefs.current[target.tab.id], lineHeightPx),
      );
      showCompletionSuggestions();
    },
    [editing, showCompletionSuggestions, current],
  );

  const insertCompletion = useCallback(
    (item: CompletionItem) => {
      handleInsert(item.insert, item.insertEnd ?? '');
      setShowCompletion(false);
    },
    [handleInsert],
  );

  const validateMarkdown = useCallback(() => {
    setSyntaxErrors(validateMarkdownText(activeTabOf(current.current.tabStore.get())?.content ?? ''));
    setShowSyntaxErrors(true);
  }, [current]);

  const getCurrentLineIndex = useCallback(() => {
    const target = editing();
    if (target) return caretLine(target.editor.value, target.editor.selectionStart);
    const content = activeTabOf(current.current.tabStore.get())?.content ?? '';
    return Math.max(0, content.split('\n').length - 1);
  }, [editing, current]);

  const canEdit = useCallback(() => {
    const tab = activeTabOf(current.current.tabStore.get());
    return tab !== undefined && choosePaneView(current.current.readingMode, tab.readOnly) === 'split';
  }, [current]);

  const slice = useMemo<EditingSlice>(
    () => ({
      handleInsert,
      handleSelectAll,
      handleClearContent,
      showCompletion,
      setShowCompletion,
      completionAnchor,
      setCompletionAnchor,
      completionItems,
      showCompletionSuggestions,
      insertCompletion,
      validateMarkdown,
      syntaxErrors,
      showSyntaxErrors,
      setShowSyntaxErrors,
    }),
    [
      handleInsert,
      handleSelectAll,
      handleClearContent,
      showCompletion,
      completionAnchor,
      completionItems,
      showCompletionSuggestions,
      insertCompletion,
      validateMarkdown,
      syntaxErrors,
      showSyntaxErrors,
    ],
  );
  return { slice, getCurrentLineIndex, canEdit, openCompletion };
}
