// The text area's own keys: save, select all, undo, redo and the three wrapping commands, looked
// up in the user's shortcut table. Only presses with Ctrl or Cmd are considered.

export type EditorKeyAction = 'save' | 'selectAll' | 'undo' | 'redo' | 'bold' | 'italic' | 'link';

export interface EditorKeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

export type ShortcutSpecs = Partial<Record<string, string>>;

const OTHER_KEY_ACTIONS: readonly EditorKeyAction[] = ['save', 'selectAll', 'bold', 'italic', 'link'];

/** The press written like a stored shortcut: "ctrl", "+shift" when held, "+" and the key. Cmd counts
 * as Ctrl; Alt is not looked at. */
export function writtenKey(press: EditorKeyPress): string {
  return `ctrl${press.shiftKey ? '+shift' : ''}+${press.key.toLowerCase()}`;
}

function candidates(press: EditorKeyPress): readonly EditorKeyAction[] {
  const key = press.key.toLowerCase();
  if (key === 'z') return press.shiftKey ? ['redo'] : ['undo'];
  if (key === 'y') return ['redo'];
  return OTHER_KEY_ACTIONS;
}

/** The action a press runs in the text area, or null when the text area handles it itself. */
export function editorKeyAction(press: EditorKeyPress, shortcuts: ShortcutSpecs): EditorKeyAction | null {
  if (!press.ctrlKey && !press.metaKey) return null;
  const written = writtenKey(press);
  for (const action of candidates(press)) {
    const combo = shortcuts[action];
    if (typeof combo === 'string' && combo !== '' && combo.toLowerCase() === written) return action;
  }
  return null;
}

/** The page-wide save key (Ctrl or Cmd with key value "s") already saves from anywhere, the
 * text area included; the text area leaves those presses to it so one press saves once. */
export function isPageSaveKey(press: EditorKeyPress): boolean {
  return (press.ctrlKey || press.metaKey) && press.key === 's';
}
