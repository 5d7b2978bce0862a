// Page Up and Page Down, with Shift to extend the selection, as commands of the registry. They
// answer only to presses in the editor's text area and act through the shown text area's
// operations, so a dialog's field keeps its own paging.
import { useMemo } from 'react';
import { useRegisteredCommands, type Command } from '../commands/registry';
import type { EditorActionsRef } from './editorCommands';

export function pageUpDownCommands(actions: EditorActionsRef): Command[] {
  const shown = () => actions.current !== null;
  const page = (id: string, label: string, combo: string, pages: number, extend: boolean): Command => ({
    id,
    label,
    keys: { combo, scope: 'editor' },
    run: () => actions.current?.movePage(pages, extend),
    isEnabled: shown,
  });
  return [
    page('pageDown', '向下翻页', 'pagedown', 1, false),
    page('pageUp', '向上翻页', 'pageup', -1, false),
    page('selectPageDown', '向下翻页并选择', 'shift+pagedown', 1, true),
    page('selectPageUp', '向上翻页并选择', 'shift+pageup', -1, true),
  ];
}

/** Registers the paging commands for the life of the page. */
export function usePageUpDownCommands(actions: EditorActionsRef): void {
  useRegisteredCommands(useMemo(() => pageUpDownCommands(actions), [actions]));
}
