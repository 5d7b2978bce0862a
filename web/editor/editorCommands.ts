// Commands that act on the editor's text area: select all and the three wrapping keys. They are
// registered for the life of the page and are enabled only while a text area is shown, so a
// control or a key that starts one while the reading view is up does nothing.
import { useEffect, type MutableRefObject } from 'react';
import { Bold, Italic, Link, Square } from 'lucide-react';
import { refreshCommandState, registerCommands, type Command } from '../commands/registry';
import type { HandleInsert } from './useHandleInsert';

/** What the shown text area offers; null while none is mounted. */
export interface EditorActions {
  insert: HandleInsert;
  selectAll(): void;
}

export type EditorActionsRef = MutableRefObject<EditorActions | null>;

/** Called by the text area's component when it mounts and unmounts. */
export function publishEditorActions(ref: EditorActionsRef, actions: EditorActions | null): void {
  ref.current = actions;
  refreshCommandState();
}

export function editorCommands(actions: EditorActionsRef): Command[] {
  const shown = () => actions.current !== null;
  const wrap = (
    id: string,
    label: string,
    icon: Command['icon'],
    before: string,
    after: string,
  ): Command => ({
    id,
    label,
    icon,
    keys: { shortcut: id, scope: 'editor' },
    isEnabled: shown,
    run: () => actions.current?.insert(before, after),
  });
  return [
    {
      id: 'selectAll',
      label: '全选',
      icon: Square,
      keys: { shortcut: 'selectAll', scope: 'editor' },
      isEnabled: shown,
      run: () => actions.current?.selectAll(),
    },
    wrap('bold', '粗体', Bold, '**', '**'),
    wrap('italic', '斜体', Italic, '*', '*'),
    wrap('link', '链接', Link, '[', '](url)'),
  ];
}

export function useEditorCommands(actions: EditorActionsRef): void {
  useEffect(() => registerCommands(editorCommands(actions)), [actions]);
}
