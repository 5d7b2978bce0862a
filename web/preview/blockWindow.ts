// Lays out only the blocks of a long rendered document that are near the viewport. The blocks
// above and below stand in as two spacers whose heights are the blocks' heights: measured once a
// block has been shown (kept per block HTML and container width), estimated from the size of its
// HTML until then. A note of a megabyte thus costs the browser a few screens of layout when it
// opens or changes, not the whole document.
//
// Each shown block sits in a plain <div>: with no padding or border of its own it lets the
// margins of what it holds collapse with their neighbours' as without it, so the document looks as
// when all of it is laid out. Its HTML is one group of the converter, which parses on its own to
// what the same part of the whole document parses to, or a piece of a group that holds a paragraph
// too long to lay out at once (see LongParagraphs).

/** Screens of blocks laid out beyond each edge of the viewport, so a scroll rarely shows a gap. */
const OVERSCAN_SCREENS = 1;
/** Height guessed per character of block HTML until some block has been measured. */
const FIRST_PX_PER_CHAR = 0.25;
/** Rounds of show-measure-adjust for one update; the measurements settle after one or two. */
const MAX_ROUNDS = 4;

import { parseWithDeferredPictures } from './deferredPictures';
import { LongParagraphs } from './longParagraphs';

export const BLOCK_ATTRIBUTE = 'data-preview-block';

type Anchor = { element: HTMLElement; offset: number } | { index: number; share: number };

interface Viewport {
  top: number;
  height: number;
}

/**
 * Where a window looks from, in the coordinates of the blocks: `origin` is the top of the first
 * block (the top spacer; the document's padding lies above it).
 */
function viewportOf(origin: HTMLElement, scroller: HTMLElement | null): Viewport {
  if (!scroller) return { top: 0, height: Math.max(window.innerHeight, 1) };
  return { top: scroller.scrollTop - offsetIn(origin, scroller), height: Math.max(scroller.clientHeight, 1) };
}

/** The top of `element` within the scrolled content of `scroller`. */
function offsetIn(element: HTMLElement, scroller: HTMLElement): number {
  return element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
}

export class BlockWindow {
  private blocks: readonly string[] = [];
  private lines: readonly number[] = [];
  /** Measured height of each block (to the next block's top), NaN where only estimated. */
  private spans: number[] = [];
  /** Measured heights by block HTML, valid for `measuredWidth`. */
  private known = new Map<string, number>();
  private measuredWidth = -1;
  private pxPerChar = FIRST_PX_PER_CHAR;
  private first = 0;
  private end = 0;
  private shown: HTMLElement[] = [];
  private readonly paragraphs: LongParagraphs;
  private readonly htmlOf = new WeakMap<HTMLElement, string>();
  private readonly topSpacer: HTMLDivElement;
  private readonly bottomSpacer: HTMLDivElement;

  constructor(
    private readonly container: HTMLElement,
    private readonly scroller: HTMLElement | null,
    /** Called after the window moved the scroller itself to keep the content in view still. */
    private readonly onOwnScroll: (scroller: HTMLElement) => void = () => {},
  ) {
    const document = container.ownerDocument;
    this.paragraphs = new LongParagraphs(document);
    this.topSpacer = document.createElement('div');
    this.bottomSpacer = document.createElement('div');
    this.topSpacer.setAttribute('aria-hidden', 'true');
    this.bottomSpacer.setAttribute('aria-hidden', 'true');
    container.replaceChildren(this.topSpacer, this.bottomSpacer);
  }

  /** The blocks of the document now shown and how many Markdown line breaks each holds. */
  show(converted: readonly string[], convertedLines: readonly number[]): void {
    const { blocks, lines } = this.paragraphs.cut(converted, convertedLines);
    this.blocks = blocks;
    this.lines = lines;
    this.spans = blocks.map((block) => this.known.get(block) ?? NaN);
    // Only heights of the blocks now in the document are kept: each edit makes a new block.
    const kept = new Map<string, number>();
    blocks.forEach((block, i) => {
      if (!Number.isNaN(this.spans[i])) kept.set(block, this.spans[i]);
    });
    this.known = kept;
    this.update();
  }

  /** Lays out the blocks near the viewport again: after a scroll, a resize or late images. */
  update(pinned?: number): void {
    const anchor = this.anchor();
    for (let round = 0; round < MAX_ROUNDS; round++) {
      const range = this.rangeAround(viewportOf(this.topSpacer, this.scroller), pinned);
      const moved = range.first !== this.first || range.end !== this.end;
      this.place(range.first, range.end);
      const changed = this.measure();
      this.keepAnchor(anchor);
      if (!moved && !changed) break;
    }
  }

  /** The top of the first block within the scrolled content. */
  contentOffset(): number {
    return this.scroller ? offsetIn(this.topSpacer, this.scroller) : 0;
  }

  /** Number of blocks. */
  get count(): number {
    return this.blocks.length;
  }

  get blockHtml(): readonly string[] {
    return this.blocks;
  }

  /** Top of block `index` within the container (estimated while it has not been shown). */
  blockTop(index: number): number {
    let top = 0;
    for (let i = 0; i < index && i < this.blocks.length; i++) top += this.span(i);
    return top;
  }

  /** The y within the container at which Markdown line `line` (from 0, fractions allowed) shows. */
  yOfLine(line: number): number {
    let top = 0;
    let start = 0;
    for (let i = 0; i < this.blocks.length; i++) {
      const span = this.span(i);
      const count = this.lines[i] ?? 0;
      if (line < start + count || i === this.blocks.length - 1) {
        const share = count > 0 ? Math.min(Math.max((line - start) / count, 0), 1) : 0;
        return top + share * span;
      }
      top += span;
      start += count;
    }
    return 0;
  }

  /** The Markdown line (with its fraction) shown at `y` within the container. */
  lineAtY(y: number): number {
    let top = 0;
    let start = 0;
    for (let i = 0; i < this.blocks.length; i++) {
      const span = this.span(i);
      const count = this.lines[i] ?? 0;
      if (y < top + span || i === this.blocks.length - 1) {
        const share = span > 0 ? Math.min(Math.max((y - top) / span, 0), 1) : 0;
        return start + share * count;
      }
      top += span;
      start += count;
    }
    return 0;
  }

  /** Line breaks of the whole Markdown text. */
  get totalLines(): number {
    return this.lines.reduce((sum, count) => sum + count, 0);
  }

  /** Makes block `index` laid out (with the viewport's blocks) and gives its element. */
  reveal(index: number): HTMLElement | undefined {
    if (index < 0 || index >= this.blocks.length) return undefined;
    this.update(index);
    return this.shown[index - this.first];
  }

  /** Puts the container back to an empty element. */
  destroy(): void {
    this.container.replaceChildren();
    this.shown = [];
    this.blocks = [];
  }

  private span(index: number): number {
    const measured = this.spans[index];
    return Number.isNaN(measured) ? this.blocks[index].length * this.pxPerChar : measured;
  }

  /** The blocks that cover the viewport and a screen beyond each edge (and `pinned`, if given). */
  private rangeAround(viewport: Viewport, pinned: number | undefined) {
    const margin = viewport.height * OVERSCAN_SCREENS;
    const from = viewport.top - margin;
    const to = viewport.top + viewport.height + margin;
    let first = this.blocks.length;
    let end = this.blocks.length;
    let top = 0;
    for (let i = 0; i < this.blocks.length; i++) {
      const bottom = top + this.span(i);
      if (first === this.blocks.length && bottom > from) first = i;
      if (top >= to) {
        end = i;
        break;
      }
      top = bottom;
    }
    if (first === this.blocks.length) first = Math.max(this.blocks.length - 1, 0);
    end = Math.max(end, Math.min(first + 1, this.blocks.length));
    if (pinned !== undefined) {
      first = Math.min(first, pinned);
      end = Math.max(end, pinned + 1);
    }
    return { first, end };
  }

  /** Shows blocks [first, end): elements of blocks already shown with the same HTML are kept. */
  private place(first: number, end: number): void {
    const spare = new Map<string, HTMLElement[]>();
    for (const element of this.shown) {
      const html = this.htmlOf.get(element) ?? '';
      const list = spare.get(html);
      if (list) list.push(element);
      else spare.set(html, [element]);
    }
    const next: HTMLElement[] = [];
    for (let i = first; i < end; i++) {
      const html = this.blocks[i];
      let element = spare.get(html)?.shift();
      if (!element) {
        element = this.container.ownerDocument.createElement('div');
        element.append(parseWithDeferredPictures(this.container.ownerDocument, html));
        this.htmlOf.set(element, html);
      }
      element.setAttribute(BLOCK_ATTRIBUTE, String(i));
      next.push(element);
    }
    for (const list of spare.values()) for (const element of list) element.remove();
    // Insert in order before the bottom spacer; an element already in place stays put.
    let cursor: ChildNode = this.topSpacer;
    for (const element of next) {
      if (cursor.nextSibling !== element) cursor.after(element);
      cursor = element;
    }
    this.shown = next;
    this.first = first;
    this.end = end;
    this.sizeSpacers();
  }

  private sizeSpacers(): void {
    let above = 0;
    for (let i = 0; i < this.first; i++) above += this.span(i);
    let below = 0;
    for (let i = this.end; i < this.blocks.length; i++) below += this.span(i);
    this.topSpacer.style.height = `${above}px`;
    this.bottomSpacer.style.height = `${below}px`;
  }

  /** Measures the shown blocks; true when a height differs from what was assumed. */
  private measure(): boolean {
    const width = this.container.clientWidth;
    if (width !== this.measuredWidth) {
      // Heights measured at another width no longer hold.
      this.measuredWidth = width;
      this.known.clear();
      this.spans.fill(NaN);
    }
    if (this.shown.length === 0) return false;
    const tops = [...this.shown, this.bottomSpacer].map((element) => element.getBoundingClientRect().top);
    let changed = false;
    for (let k = 0; k < this.shown.length; k++) {
      const index = this.first + k;
      const span = tops[k + 1] - tops[k];
      if (Math.abs(span - this.span(index)) >= 1) changed = true;
      this.spans[index] = span;
      this.known.set(this.blocks[index], span);
    }
    this.learnDensity();
    if (changed) this.sizeSpacers();
    return changed;
  }

  /** Estimates follow the measured blocks: their height per character of HTML. */
  private learnDensity(): void {
    let height = 0;
    let chars = 0;
    for (let i = 0; i < this.blocks.length; i++) {
      if (Number.isNaN(this.spans[i])) continue;
      height += this.spans[i];
      chars += this.blocks[i].length;
    }
    if (chars > 0 && height > 0) this.pxPerChar = height / chars;
  }

  /**
   * What the viewport's top shows: the shown block there and how far into it (measured), or, when
   * no shown block is there (the view jumped), the block there by the current heights and the
   * share of it above the viewport's top.
   */
  private anchor(): Anchor | undefined {
    if (!this.scroller || this.blocks.length === 0) return undefined;
    const viewportTop = this.scroller.getBoundingClientRect().top;
    for (const element of this.shown) {
      const rect = element.getBoundingClientRect();
      if (rect.top <= viewportTop && rect.bottom > viewportTop)
        return { element, offset: viewportTop - rect.top };
    }
    const y = viewportOf(this.topSpacer, this.scroller).top;
    if (y <= 0) return undefined;
    let top = 0;
    for (let index = 0; index < this.blocks.length; index++) {
      const span = this.span(index);
      if (y < top + span) return { index, share: span > 0 ? (y - top) / span : 0 };
      top += span;
    }
    return undefined;
  }

  /**
   * Scrolls so that the viewport's top shows what it showed before heights above it turned out
   * other than estimated. A block that was replaced (edited) anchors nothing.
   */
  private keepAnchor(anchor: Anchor | undefined): void {
    if (!anchor || !this.scroller) return;
    let delta: number;
    if ('element' in anchor) {
      if (!anchor.element.isConnected) return;
      const now = this.scroller.getBoundingClientRect().top - anchor.element.getBoundingClientRect().top;
      delta = anchor.offset - now;
    } else {
      if (anchor.index >= this.blocks.length) return;
      const wanted = this.blockTop(anchor.index) + anchor.share * this.span(anchor.index);
      delta = wanted - viewportOf(this.topSpacer, this.scroller).top;
    }
    if (Math.abs(delta) < 1) return;
    const before = this.scroller.scrollTop;
    this.scroller.scrollTop = before + delta;
    if (this.scroller.scrollTop !== before) this.onOwnScroll(this.scroller);
  }
}
