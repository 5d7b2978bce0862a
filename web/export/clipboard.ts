// The ways a copy reaches the clipboard: the web view's asynchronous clipboard, each attempt held
// to a time-out (a permission prompt may never be answered), and the document's copy command on an
// off-screen selection as the last resort.

export const CLIPBOARD_TIMEOUT_MS = 1_500;
export const RICH_CLIPBOARD_TIMEOUT_MS = 2_000;
export const CLIPBOARD_TIMEOUT_MESSAGE = 'clipboard timeout';

/**
 * The promise's outcome, or a rejection with "clipboard timeout" once `ms` have passed first. The
 * operation itself is not cancelled; it may still complete later.
 */
export function withTimeout<T>(promise: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expiry = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(CLIPBOARD_TIMEOUT_MESSAGE)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

/** The page's asynchronous clipboard, when the web view offers it. */
function asyncClipboard(): Clipboard | undefined {
  return typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
}

/** Whether one item with several types can be written. */
export function canWriteItems(): boolean {
  return typeof asyncClipboard()?.write === 'function' && typeof ClipboardItem !== 'undefined';
}

export function canWriteText(): boolean {
  return typeof asyncClipboard()?.writeText === 'function';
}

/** One clipboard item from type -> text. */
export function writeItem(parts: Record<string, string>, ms: number): Promise<void> {
  const blobs: Record<string, Blob> = {};
  for (const [type, text] of Object.entries(parts)) blobs[type] = new Blob([text], { type });
  return withTimeout(asyncClipboard()!.write([new ClipboardItem(blobs)]), ms);
}

export function writeText(text: string, ms: number): Promise<void> {
  return withTimeout(asyncClipboard()!.writeText(text), ms);
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : error);

/** Elements after which a line ends in the plain-text form. */
const LINE_ENDING_ELEMENTS = 'p, div, h1, h2, h3, h4, h5, h6, li, blockquote, pre, tr';

/**
 * The plain-text alternative of rendered HTML: block ends become line ends, at most one blank line
 * in a row, no blanks before a line end, trimmed. Style and script texts are not document text.
 * The HTML is parsed in an inert document, so nothing in it loads or acts on the page.
 */
export function htmlToPlainText(html: string): string {
  if (!html) return '';
  const inert = document.implementation.createHTMLDocument('');
  const root = inert.createElement('div');
  root.innerHTML = html;
  for (const element of root.querySelectorAll('style, script, template')) element.remove();
  for (const element of root.querySelectorAll(LINE_ENDING_ELEMENTS)) {
    element.after(inert.createTextNode('\n'));
  }
  return (root.textContent ?? '')
    .replace(/\n{3,}/g, '\n\n')
    .replace(/[ \t]+\n/g, '\n')
    .trim();
}

/**
 * Copies through the document's copy command: the HTML (or, without HTML, the text) is put into
 * an off-screen editable element, selected and copied. The element is removed in every case.
 * Callers pass only sanitised HTML: the element is part of the live page while it exists.
 */
export function copyViaSelection(html: string, text: string): boolean {
  const holder = document.createElement('div');
  holder.contentEditable = 'true';
  if (html) {
    holder.innerHTML = html;
  } else {
    holder.style.whiteSpace = 'pre-wrap';
    holder.textContent = text ?? '';
  }
  holder.style.position = 'fixed';
  holder.style.left = '-10000px';
  holder.style.top = '0';
  try {
    document.body.appendChild(holder);
    const selection = window.getSelection();
    selection?.removeAllRanges();
    const range = document.createRange();
    range.selectNodeContents(holder);
    selection?.addRange(range);
    const copied = document.execCommand('copy');
    selection?.removeAllRanges();
    return copied;
  } finally {
    holder.remove();
  }
}

/** Plain text to the clipboard by the first way that works; false when none did. */
export async function copyPlainText(text: string): Promise<boolean> {
  if (canWriteItems()) {
    try {
      await writeItem({ 'text/plain': text }, CLIPBOARD_TIMEOUT_MS);
      return true;
    } catch (error) {
      console.warn('clipboard.write(text/plain) 失败，尝试 writeText:', messageOf(error));
    }
  }
  if (canWriteText()) {
    try {
      await writeText(text, CLIPBOARD_TIMEOUT_MS);
      return true;
    } catch (error) {
      console.warn('clipboard.writeText 失败，尝试 execCommand:', messageOf(error));
    }
  }
  try {
    return copyViaSelection('', text);
  } catch {
    return false;
  }
}
