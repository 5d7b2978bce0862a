// What the shown text area offers the editing commands (editingCommands.ts): they are enabled
// only while a text area is shown, so a control or a key that starts one while the reading view
// is up does nothing.
import type { MutableRefObject } from 'react';
import { refreshCommandState } from '../commands/registry';
import type { HandleInsert } from './useHandleInsert';

/** What the shown text area offers; null while none is mounted. */
export interface EditorActions {
  insert: HandleInsert;
  selectAll(): void;
  /** Moves the caret `pages` screens down (negative: up); `extend` keeps the anchor. */
  movePage(pages: number, extend: boolean): void;
}

export type EditorActionsRef = MutableRefObject<EditorActions | null>;

/** Called by the text area's component when it mounts and unmounts. */
export function publishEditorActions(ref: EditorActionsRef, actions: EditorActions | null): void {
  ref.current = actions;
  refreshCommandState();
}
