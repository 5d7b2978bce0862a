// Printing through a hidden frame: the page writes the document into it and calls the frame's
// print, which opens the system print dialog for that document alone ("Print to File" there gives
// the PDF).

export const PRINT_DIALOG_DELAY_MS = 400;
export const PRINT_FRAME_LIFETIME_MS = 60_000;

// Same origin, so the page can write the frame's document; modals, so the frame may print.
// Never scripts: a printed HTML document's script must not run, and with the same origin it
// could reach the page's bridge.
export const PRINT_FRAME_SANDBOX = 'allow-same-origin allow-modals';

function removeFrame(frame: HTMLIFrameElement): void {
  try {
    if (frame.parentNode) frame.parentNode.removeChild(frame);
  } catch {
    // Already gone with its page; nothing to clean up.
  }
}

/**
 * Writes `html` into a new print frame and opens the print dialog for it after a short delay.
 * False when the frame offered no document (nothing is printed then).
 */
export function printInFrame(html: string, doc: Document = document): boolean {
  const frame = doc.createElement('iframe');
  frame.setAttribute('sandbox', PRINT_FRAME_SANDBOX);
  frame.setAttribute('aria-hidden', 'true');
  frame.dataset.testid = 'print-frame';
  Object.assign(frame.style, {
    position: 'fixed',
    right: '0',
    bottom: '0',
    width: '0',
    height: '0',
    border: '0',
  });
  doc.body.appendChild(frame);
  const frameDocument = frame.contentDocument;
  const frameWindow = frame.contentWindow;
  if (!frameDocument || !frameWindow) {
    removeFrame(frame);
    return false;
  }
  frameDocument.open();
  frameDocument.write(html);
  frameDocument.close();
  frameWindow.focus();
  setTimeout(() => {
    try {
      frameWindow.print();
    } catch (error) {
      console.error('打印失败:', error);
    }
  }, PRINT_DIALOG_DELAY_MS);
  try {
    frameWindow.addEventListener('afterprint', () => removeFrame(frame));
  } catch {
    // The timer below still removes the frame.
  }
  setTimeout(() => removeFrame(frame), PRINT_FRAME_LIFETIME_MS);
  return true;
}
