// Where typing goes when nothing else holds it: the editor. A dialog that closes takes the focus
// with its buttons; without this, the next keys would reach no one.

let focusEditor: (() => void) | null = null;

/** The editor's text area registers here while it is on the page; returns the removal. */
export function registerEditorFocus(focus: () => void): () => void {
  focusEditor = focus;
  return () => {
    if (focusEditor === focus) focusEditor = null;
  };
}

/** Gives the editor the focus when it lies nowhere (on the page's body). */
export function returnFocusToEditor(): void {
  const active = document.activeElement;
  if (active && active !== document.body) return;
  focusEditor?.();
}
