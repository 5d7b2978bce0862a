import { textHash } from './textHash';

// A note of thousands of picture lines with no blank line between them is one paragraph, and so one
// block of the converted document: laid out whole, its pictures cost the browser seconds, although
// a screen shows a handful of them. The window therefore lays such a paragraph out as pieces, each
// a paragraph element holding a run of its content, and only the pieces near the view are laid
// out.
//
// A rendered document displays its pictures as blocks, so a cut just before or after a picture
// moves nothing: the lines around it end there anyway. Nor does a cut just after a line break
// element: the line it ends ends there, and a line break at the end of a block adds no line of its
// own. So a paragraph is cut only at such places, and its pieces stacked one under another look as
// the whole paragraph does. Every piece but the last is marked to keep no bottom margin (the
// paragraph's one margin); the first alone keeps the paragraph's id. A picture with a class of its
// own may be shown inline by that class and is no place to cut.

/**
 * A paragraph holding fewer pictures and line breaks than this is laid out whole: a few hundred
 * picture lines cost the browser tens of milliseconds.
 */
export const CUT_PARAGRAPH_ROWS = 512;
/** Pictures and line breaks a piece holds at least: about a screen of picture lines not loaded yet. */
export const PIECE_ROWS = 64;
/**
 * Of the places a piece may end, about one in this many is chosen by what stands around it, and a
 * piece this many times the least ends at the next place. Cuts chosen by content stay where they
 * are when a line is added above them, so an edit replaces a piece or two and the window keeps
 * the heights it measured for the others.
 */
export const CUT_SPREAD = 4;
/** Marks a piece that the next piece continues; the preview's style takes its bottom margin away. */
export const CONTINUED_ATTRIBUTE = 'data-preview-continued';

export interface LaidOutBlocks {
  blocks: readonly string[];
  /** Line breaks of the Markdown each block shows. */
  lines: readonly number[];
}

const isElement = (node: Node | null | undefined): node is Element => node?.nodeType === 1;
const isLineBreak = (node: Node | null | undefined) => isElement(node) && node.localName === 'br';
const isPicture = (node: Node | null | undefined) => isElement(node) && node.localName === 'img';
const isBlockPicture = (node: Node | null | undefined) =>
  isPicture(node) && !(node as Element).hasAttribute('class');
const markup = (node: ChildNode | undefined) =>
  node === undefined ? '' : isElement(node) ? node.outerHTML : (node.textContent ?? '');

/**
 * Whether the place between two nodes written as `around` is one of the chosen. The hash's bits
 * are mixed first: its low bits alone follow little more than the sum of the characters, which
 * barely changes from one picture line to the next.
 */
function chosen(around: string): boolean {
  return (Math.imul(textHash(around), 0x9e3779b1) >>> 0) / 2 ** 32 < 1 / CUT_SPREAD;
}

/** Whether `html` holds at least `count` pictures and line breaks; stops counting there. */
function holdsRows(html: string, count: number): boolean {
  let found = 0;
  for (const tag of ['<img', '<br']) {
    for (let at = html.indexOf(tag); at !== -1; at = html.indexOf(tag, at + tag.length))
      if (++found >= count) return true;
  }
  return false;
}

/** Line breaks of Markdown a piece of HTML shows: one per line break element or newline. */
function shownLineBreaks(html: string): number {
  return html.match(/<br>\n?|\n/g)?.length ?? 0;
}

/**
 * `total` line breaks shared among `pieces` in proportion to what each shows, so that they add up
 * to the block's and the line of each picture falls in its piece.
 */
function shareLines(pieces: readonly string[], total: number): number[] {
  const shares: number[] = [];
  let start = 0;
  for (let i = 0; i < pieces.length; i++) {
    const end = i === pieces.length - 1 ? total : Math.min(start + shownLineBreaks(pieces[i]), total);
    shares.push(end - start);
    start = end;
  }
  return shares;
}

/** Cuts blocks holding long paragraphs into pieces; remembers the pieces of the blocks shown last. */
export class LongParagraphs {
  private pieces = new Map<string, readonly string[]>();

  constructor(private readonly document: Document) {}

  /** The blocks to lay out for `blocks`: the same, unless one holds a long paragraph. */
  cut(blocks: readonly string[], lines: readonly number[]): LaidOutBlocks {
    const used = new Map<string, readonly string[]>();
    const cutBlocks: string[] = [];
    const cutLines: number[] = [];
    let anyCut = false;
    blocks.forEach((html, i) => {
      const count = lines[i] ?? 0;
      const pieces =
        used.get(html) ??
        this.pieces.get(html) ??
        (holdsRows(html, CUT_PARAGRAPH_ROWS) ? this.piecesOf(html) : undefined);
      if (!pieces) {
        cutBlocks.push(html);
        cutLines.push(count);
        return;
      }
      used.set(html, pieces);
      anyCut ||= pieces.length > 1;
      for (const piece of pieces) cutBlocks.push(piece);
      for (const share of shareLines(pieces, count)) cutLines.push(share);
    });
    this.pieces = used;
    return anyCut ? { blocks: cutBlocks, lines: cutLines } : { blocks, lines };
  }

  /** The pieces of a block: its long paragraphs cut, what stands between them in runs of its own. */
  private piecesOf(html: string): readonly string[] {
    // A template loads nothing: its content belongs to a document without a window.
    const template = this.document.createElement('template');
    template.innerHTML = html;
    const pieces: string[] = [];
    let run: ChildNode[] = [];
    const endRun = () => {
      if (run.length === 0) return;
      const holder = this.document.createElement('div');
      holder.append(...run);
      run = [];
      // White space between blocks shows nothing; it goes with the piece before it.
      if (pieces.length > 0 && holder.innerHTML.trim() === '') pieces[pieces.length - 1] += holder.innerHTML;
      else pieces.push(holder.innerHTML);
    };
    let cut = false;
    for (const node of [...template.content.childNodes]) {
      const parts = isElement(node) && node.localName === 'p' ? paragraphPieces(node) : undefined;
      if (!parts) {
        run.push(node);
        continue;
      }
      endRun();
      pieces.push(...parts);
      cut = true;
    }
    endRun();
    return cut ? pieces : [html];
  }
}

/** The pieces of a paragraph, or undefined when it is short enough to be laid out whole. */
function paragraphPieces(paragraph: Element): string[] | undefined {
  const children = [...paragraph.childNodes];
  let rows = 0;
  for (const child of children) if (isPicture(child) || isLineBreak(child)) rows++;
  if (rows < CUT_PARAGRAPH_ROWS) return undefined;

  const pieces: string[] = [];
  const endPiece = (nodes: ChildNode[], continued: boolean) => {
    const piece = paragraph.cloneNode(false) as Element;
    if (pieces.length > 0) piece.removeAttribute('id');
    if (continued) piece.setAttribute(CONTINUED_ATTRIBUTE, '');
    // Copies: taking thousands of children out of one parent one by one costs some engines time in
    // proportion to the children left.
    for (const node of nodes) piece.append(node.cloneNode(true));
    pieces.push(piece.outerHTML);
  };
  let held: ChildNode[] = [];
  let heldRows = 0;
  children.forEach((child, i) => {
    const before = children[i - 1];
    if (
      heldRows >= PIECE_ROWS &&
      (isBlockPicture(child) || isBlockPicture(before) || isLineBreak(before)) &&
      (heldRows >= PIECE_ROWS * CUT_SPREAD || chosen(markup(before) + markup(child)))
    ) {
      endPiece(held, true);
      held = [];
      heldRows = 0;
    }
    held.push(child);
    if (isPicture(child) || isLineBreak(child)) heldRows++;
  });
  endPiece(held, false);
  return pieces.length > 1 ? pieces : undefined;
}
