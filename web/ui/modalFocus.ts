// Where the keys go while a dialog is open: into the dialog. The page behind stays on screen, and
// without a hold a key typed after F1 would land in the hidden document. Dialogs can stack (the
// help over the welcome), so the open panels form a stack and only the top one holds the focus.
import { returnFocusToEditor } from './editorFocus';

const FOCUSABLE = [
  'button:not([disabled])',
  'a[href]',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

const openPanels: HTMLElement[] = [];

function controlsOf(panel: HTMLElement): HTMLElement[] {
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)];
}

function focusFirstControl(panel: HTMLElement): void {
  (controlsOf(panel)[0] ?? panel).focus({ preventScroll: true });
}

const topPanel = (): HTMLElement | undefined => openPanels[openPanels.length - 1];

// Anything that moves the focus out of the top dialog (a click that lands behind it, a command that
// focuses a field of the page, Tab past the last control) brings it back to the dialog's first
// control.
function onFocusIn(event: FocusEvent): void {
  const panel = topPanel();
  if (!panel || !(event.target instanceof Node) || panel.contains(event.target)) return;
  focusFirstControl(panel);
}

/**
 * Tab and Shift+Tab cycle through the dialog's controls instead of leaving it at either end; the
 * panel's own key handler calls this, as its presses are the only ones while it holds the focus.
 */
export function keepTabInside(panel: HTMLElement, event: KeyboardEvent): void {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  const controls = controlsOf(panel);
  const first = controls[0] ?? panel;
  const last = controls[controls.length - 1] ?? panel;
  const active = document.activeElement;
  const leaving = event.shiftKey ? active === first || active === panel : active === last;
  if (!leaving) return;
  event.preventDefault();
  (event.shiftKey ? last : first).focus({ preventScroll: true });
}

const takesText = (element: Element) =>
  element instanceof HTMLTextAreaElement ||
  element instanceof HTMLSelectElement ||
  (element instanceof HTMLInputElement && element.type !== 'button' && element.type !== 'submit');

/**
 * Where the focus goes once a dialog has closed: back where it was when a field held it (the
 * editor, the find field, a field of a dialog underneath) or when a dialog is still open; else to
 * the editor, since a toolbar button that opened the dialog is no place for the next keys.
 */
function restoreFocus(before: Element | null): void {
  const active = document.activeElement;
  // Closing the dialog may itself have moved the focus on purpose (a save dialog, a new tab).
  if (active && active !== document.body) return;
  const panel = topPanel();
  if (before instanceof HTMLElement && before.isConnected) {
    if (panel ? panel.contains(before) : takesText(before)) {
      before.focus({ preventScroll: true });
      return;
    }
  }
  if (panel) focusFirstControl(panel);
  else returnFocusToEditor();
}

/**
 * Gives an opened dialog's panel the focus (its first control, or the panel itself when it has
 * none) and holds it there while the dialog is the top one. Returns the release, which hands the
 * focus back where it was once the dialog has left the page.
 */
export function holdModalFocus(panel: HTMLElement): () => void {
  const before = document.activeElement;
  if (openPanels.length === 0) {
    document.addEventListener('focusin', onFocusIn, true);
  }
  openPanels.push(panel);
  focusFirstControl(panel);
  return () => {
    const at = openPanels.indexOf(panel);
    if (at >= 0) openPanels.splice(at, 1);
    if (openPanels.length === 0) {
      document.removeEventListener('focusin', onFocusIn, true);
    }
    // React takes the panel off the page after the effects' clean-up; look once it is gone.
    queueMicrotask(() => restoreFocus(before));
  };
}
