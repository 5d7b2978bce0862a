import type { BlockConversion } from './blockRenderer';
import { BlockWindow } from './blockWindow';
import { noteOwnScroll, setLineGeometry } from './previewGeometry';

/** HTML of at least this many characters is laid out a window at a time; shorter shows whole. */
export const WINDOWED_HTML_CHARS = 150_000;

/** Marks the element a rendered document scrolls in (the preview pane's, the reading view's). */
export const SCROLLER_ATTRIBUTE = 'data-preview-scroller';

/**
 * A rendered document shown through a BlockWindow, kept in step with its scroll container: a
 * scroll lays out the blocks that come into view in the frame it shows them, a change of width
 * measures again, and the scroll synchronisation learns where each Markdown line shows.
 */
export class WindowedDocument {
  readonly window: BlockWindow;
  private readonly scroller: HTMLElement | null;
  private frame = 0;
  private readonly resizes: ResizeObserver | null;
  private width = -1;

  constructor(readonly container: HTMLElement) {
    this.scroller = container.closest<HTMLElement>(`[${SCROLLER_ATTRIBUTE}]`);
    this.window = new BlockWindow(container, this.scroller, noteOwnScroll);
    this.scroller?.addEventListener('scroll', this.onScroll, { passive: true });
    this.resizes =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            if (container.clientWidth === this.width) return;
            this.width = container.clientWidth;
            this.schedule();
          });
    this.resizes?.observe(container);
    if (this.scroller) {
      const blocks = this.window;
      const offset = () => blocks.contentOffset();
      setLineGeometry(this.scroller, {
        get totalLines() {
          return blocks.totalLines;
        },
        yOfLine: (line) => offset() + blocks.yOfLine(line),
        lineAtY: (y) => blocks.lineAtY(y - offset()),
      });
    }
  }

  show(conversion: Readonly<BlockConversion>): void {
    this.width = this.container.clientWidth;
    this.window.show(conversion.blocks, conversion.lines);
  }

  /** Stops following the scroll container and empties the element. */
  detach(): void {
    window.cancelAnimationFrame(this.frame);
    this.scroller?.removeEventListener('scroll', this.onScroll);
    this.resizes?.disconnect();
    if (this.scroller) setLineGeometry(this.scroller, undefined);
    this.window.destroy();
  }

  private readonly onScroll = () => this.schedule();

  // Scroll events come once per frame before its animation frame callbacks: the blocks that
  // scrolled into view are laid out before the frame is drawn.
  private schedule(): void {
    if (this.frame) return;
    this.frame = window.requestAnimationFrame(() => {
      this.frame = 0;
      this.window.update();
    });
  }
}
