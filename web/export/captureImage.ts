// The image export's rendering: the document laid out in an off-screen element of the capture's
// fixed width, drawn by html2canvas at twice the density and encoded as PNG.
import type { Options } from 'html2canvas';
import { captureContent } from './pageTemplates';
import { encodePng } from './encodePng';
import { CAPTURE_SCALE, CAPTURE_WIDTH_PX, captureFits } from './imageBytes';

export const CAPTURE_SETTLE_MS = 200;

export type CanvasRenderer = (element: HTMLElement, options: Partial<Options>) => Promise<HTMLCanvasElement>;

/** html2canvas stays out of the start-up load: it is its own chunk, fetched on the first export. */
export const loadHtml2canvas = (): Promise<CanvasRenderer> =>
  import('html2canvas').then((module) => module.default);

/** The document does not fit into one image. */
export class DocumentTooLongError extends Error {
  constructor(heightPx: number) {
    super(`document too long for one image (${heightPx} px)`);
    this.name = 'DocumentTooLongError';
  }
}

let captureCount = 0;

function createCaptureElement(doc: Document): HTMLElement {
  captureCount += 1;
  const element = doc.createElement('div');
  element.id = `quillmere-capture-${captureCount}`;
  element.setAttribute('aria-hidden', 'true');
  Object.assign(element.style, {
    position: 'fixed',
    left: '-10000px',
    top: '0',
    width: `${CAPTURE_WIDTH_PX}px`,
    padding: '60px',
    boxSizing: 'border-box',
    background: '#ffffff',
    color: '#1f2937',
    fontFamily: '-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif',
    lineHeight: '1.8',
  });
  return element;
}

/**
 * html2canvas copies the whole page before drawing; only the head (the page's styles, which
 * apply beneath the capture rules) and the capture element with its ancestors are copied.
 */
function outsideCapture(element: HTMLElement): (node: Element) => boolean {
  return (node) =>
    node !== element &&
    !node.contains(element) &&
    !element.contains(node) &&
    !(node.ownerDocument.head?.contains(node) ?? false);
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * The PNG bytes of `documentHtml` as the capture lays it out. Throws DocumentTooLongError before
 * drawing when the image would exceed one canvas, and an error when the canvas gives no PNG.
 * The capture element is gone from the page when this settles, whichever way.
 */
export async function captureDocumentImage(
  documentHtml: string,
  loadRenderer: () => Promise<CanvasRenderer> = loadHtml2canvas,
  doc: Document = document,
): Promise<Uint8Array> {
  const element = createCaptureElement(doc);
  try {
    element.innerHTML = captureContent(documentHtml, `#${element.id}`);
    doc.body.appendChild(element);
    await wait(CAPTURE_SETTLE_MS);
    const height = element.offsetHeight;
    if (!captureFits(CAPTURE_WIDTH_PX, height)) throw new DocumentTooLongError(height);
    const render = await loadRenderer();
    const canvas = await render(element, {
      backgroundColor: '#ffffff',
      scale: CAPTURE_SCALE,
      useCORS: true,
      allowTaint: true,
      logging: false,
      windowWidth: CAPTURE_WIDTH_PX,
      ignoreElements: outsideCapture(element),
    });
    element.remove();
    return await encodePng(canvas);
  } finally {
    element.remove();
  }
}
