import { textHash } from './textHash';
import type { Links, Marked } from 'marked';
import { MIN_BLOCK_CHARS, markdownBlocksInSteps, parseInBlocks } from './markdownBlocks';
import { convertPiece, pieceDefinitions, type ConvertedPiece, type RemotePieces } from './pieceConversion';
import { PreviewTooLargeError } from './previewTooLargeError';
import { FRESH_TASK } from './slicedWork';

// Converts a note block by block and remembers what each block gave, so that an edit converts and
// sanitises only the blocks it touched while the joined result stays exactly that of converting
// and sanitising the whole text at once.
//
// Conversion. The pieces of markdownBlocks lex to the same tokens one by one as in one pass, and
// marked's parser renders tokens one after another, so the raw HTML of the text is the join of the
// raw HTML of its pieces. The one thing a piece takes from the rest of the text is the table of
// link reference definitions: it is gathered from the pieces that can hold one (only a "]:" can
// start one) and given to every piece, and a piece that has no "[" cannot use it.
//
// Sanitising. Pieces are joined into groups and each group is sanitised as a fragment of its own.
// That equals sanitising the whole only if the parser, after a group's raw HTML, is back in the
// state in which it starts the next group: nothing left open (an element, a comment, a tag, an
// attribute), no formatting element waiting to be reopened, no table or foreign content around,
// no form remembered. The group is parsed with a marker element appended; the marker comes out as
// the very last thing of the sanitised HTML, outside every element, only in that state (an open
// element would wrap it, a formatting element would be reopened around it, a table would move it
// before itself, raw text or a comment would swallow it). Foreign content is left by the marker
// itself, a form lingers after its element has closed and a doctype at the start changes how
// everything is parsed, so raw HTML naming svg, math, form or a doctype never counts as closed.
// The sanitiser drops an element it does not allow but keeps its content, marker included, so
// a group naming such an element is also parsed as it is, before sanitising, to see that nothing
// of it is left open.
// The first group has to show something too: before that the parser is still at the start of a
// document, where blank text, comments and head elements are placed apart from the body. Every
// group but the first starts behind a marker element, so that it is parsed in the body after a
// sibling, as it is within the whole (a head element or a doctype of its own would
// otherwise be parsed as at the start of a document). The marker is followed by the white space
// that ends the group before it (a line break after most blocks, nothing after a code block), so
// that text moved in front of a table lands as it would within the whole; a group that ends in
// other text is not taken as closed. A frameset can replace the body of a
// document that has shown nothing yet, so a piece naming one joins every group before it. A group
// that is not closed grows into the next; at worst the note is one group, the whole-text
// conversion. Such a group is checked again only once its HTML has doubled, and without the
// sanitiser until it is closed, so one unclosed tag at the top of a long note costs work in
// proportion to the note, not to its square.
//
// Safety does not rest on that equality. Every group's HTML is the sanitiser's serialisation of a
// tree of allowed elements only: attribute values quoted and escaped, text escaped, no raw-text,
// template, foreign or comment content. Such a string ends with the HTML tokenizer in its data
// state, so the next group is tokenized exactly as when it was sanitised alone; it can at most end
// up inside an allowed element of the group before it, never inside a script, a style, an
// attribute or a comment.

export interface BlockOptions {
  /** Smallest piece of Markdown that is lexed on its own. */
  minPieceChars: number;
  /**
   * A group ends after a piece whose hash is a multiple of this, so an edit moves few group
   * borders; about this many pieces make a group, few enough sanitiser calls for a long note.
   */
  groupModulus: number;
  /** A group stops growing past this many characters of Markdown wherever its hash would end it. */
  groupMaxChars: number;
}

const DEFAULT_OPTIONS: BlockOptions = {
  minPieceChars: MIN_BLOCK_CHARS,
  groupModulus: 16,
  groupMaxChars: 16_384,
};

// Random, so that no document can imitate the markers.
const MARKER_CLASS = `qm-block-${Math.random().toString(36).slice(2)}`;
const START_ELEMENT = `<span class="${MARKER_CLASS}-start"></span>`;
/**
 * Put before a sanitised block that is shown on its own; comes out unchanged. It ends in a line
 * break as nearly every block does.
 */
export const BLOCK_START_MARKER = `${START_ELEMENT}\n`;
/** Put after a block that is parsed on its own; comes out unchanged when the block is closed. */
export const BLOCK_END_MARKER = `<span class="${MARKER_CLASS}-end"></span>`;
const NEVER_CLOSED = /<(?:svg|math|form|frameset)|<!doctype/i;
const FRAMESET = /<frameset/i;
const TAG_NAME = /<\/?([a-z][^\s/>]*)/gi;
// Elements without content: the sanitiser removing one cannot leave anything open.
const VOID_ELEMENTS = new Set(
  'area base br col embed hr img input link meta param source track wbr'.split(' '),
);

/** What one piece of Markdown gave; kept while the piece stays in the note. */
interface Piece {
  raw: string;
  /** Whether a group may end after this piece (a share of all pieces, chosen by content). */
  endsGroup: boolean;
  frameset: boolean;
  /**
   * The piece ends inside a raw link or a raw pre, code, kbd or script tag. The inline lexer
   * carries that into the text after it (no automatic links, no escaping), so the note is then
   * converted in one pass.
   */
  leavesInlineState: boolean;
}

/**
 * A group is known by the raw HTML strings of its pieces: those come from the piece cache, so an
 * unchanged group is recognised by comparing references, without hashing its text again.
 */
interface Group {
  raws: string[];
  /** What stands before the group: null for the first, else the white space ending the one before. */
  lead: string | null;
  /** Sanitised HTML; undefined when the group is not closed. */
  html: string | undefined;
}

export { PreviewTooLargeError };

function tooLarge(chars: number): PreviewTooLargeError {
  return new PreviewTooLargeError(`${chars} characters of HTML in one block`);
}

/** Where the Markdown is converted and how much HTML one sanitiser call may take. */
export interface SteppedBounds {
  remote: RemotePieces;
  maxSanitiseChars: number;
  /** Told the blocks done so far after each block, while the rest is still being converted. */
  progress?: (blocks: readonly string[], lines: readonly number[]) => void;
}

/** A step of a conversion: nothing, or work running elsewhere whose result the step resumes with. */
export type ConversionStep = void | Promise<unknown>;

export interface BlockConversion {
  /** Sanitised HTML of each group, in order; joined they give the whole result. */
  blocks: string[];
  /** Line breaks in the Markdown of each block: block i starts on the line after those before it. */
  lines: number[];
  html: string;
}

/** Line breaks in `text`. */
export function lineBreaks(text: string): number {
  let count = 0;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

/**
 * Markdown characters per request to the converting side: each request has its own time limit,
 * so a long note's first conversion is many short requests, and only a piece that is slow by
 * itself can run out of time.
 */
const BATCH_CHARS = 32_768;
/** The first request is small: its blocks fill the first screen while the rest is converted. */
const FIRST_BATCH_CHARS = 4_096;

function batches(texts: string[], firstChars = BATCH_CHARS): string[][] {
  const result: string[][] = [];
  let batch: string[] = [];
  let chars = 0;
  for (const text of texts) {
    if (batch.length > 0 && chars + text.length > (result.length === 0 ? firstChars : BATCH_CHARS)) {
      result.push(batch);
      batch = [];
      chars = 0;
    }
    batch.push(text);
    chars += text.length;
  }
  if (batch.length > 0) result.push(batch);
  return result;
}

/**
 * The white space ending a group's HTML, when an element or comment stands before it (what the
 * parser then holds as the last text); null when the group ends in other text.
 */
function trailingSpace(raws: readonly string[]): string | null {
  let space = '';
  for (let r = raws.length - 1; r >= 0; r--) {
    const raw = raws[r];
    let start = raw.length;
    while (start > 0 && ' \t\n\f\r'.includes(raw[start - 1])) start--;
    space = raw.slice(start) + space;
    if (start > 0) return raw[start - 1] === '>' ? space : null;
  }
  return null;
}

/**
 * Whether `raw`, parsed as a document after `start`, leaves nothing open: the end marker after it
 * comes out as the body's last child, outside every element.
 */
function parsesClosed(start: string, raw: string): boolean {
  const body = new DOMParser().parseFromString(start + raw + BLOCK_END_MARKER, 'text/html').body;
  const last = body.lastChild;
  if (!(last instanceof Element) || last.outerHTML !== BLOCK_END_MARKER) return false;
  if (start === '') return true;
  const first = body.firstChild;
  return first instanceof Element && first.outerHTML === START_ELEMENT;
}

function sameRaws(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Groups by their first piece's raw HTML; each conversion keeps only the groups it used. */
class GroupTable {
  readonly byFirst = new Map<string, Group[]>();

  find(raws: readonly string[], lead: string | null): Group | undefined {
    return this.byFirst.get(raws[0])?.find((group) => group.lead === lead && sameRaws(group.raws, raws));
  }

  add(group: Group): void {
    const list = this.byFirst.get(group.raws[0]);
    if (!list) this.byFirst.set(group.raws[0], [group]);
    else if (!list.includes(group)) list.push(group);
  }
}

/**
 * A converter of `markdown`'s configuration with `sanitize`, remembering the blocks of its last
 * conversion (and nothing older, so it holds about one note). `version` names everything else the
 * raw HTML depends on (the highlighter): when it changes, no piece whose raw HTML
 * `dependsOnVersion` says may depend on it is reused.
 */
export class BlockRenderer {
  private version: unknown;
  private definitions = new Map<string, Links>();
  private pieces = new Map<string, Piece>();
  private linkKey = '';
  private linkedPieces = new Map<string, Piece>();
  private groups = new GroupTable();
  /**
   * The last group of the latest conversion, sanitised with nothing after it. It is kept apart
   * from the closed groups, as only the end of a text may use it; without it every conversion
   * would sanitise the end of the note again, typing anywhere in it.
   */
  private tail: { raws: string[]; lead: string | null; html: string; inputChars: number } | null = null;

  constructor(
    private readonly markdown: Marked,
    private readonly sanitize: (html: string) => string,
    private readonly currentVersion: () => unknown,
    private readonly options: BlockOptions = DEFAULT_OPTIONS,
    private readonly dependsOnVersion: (raw: string) => boolean = () => true,
    /** Elements `sanitize` keeps; a group naming any other is parsed unsanitised to check it. */
    private readonly keptElements: ReadonlySet<string> = new Set(),
  ) {}

  /** Characters of HTML given to the sanitiser so far (for measuring). */
  sanitisedChars = 0;

  /** Converts `text` at once, here. */
  convert(text: string): BlockConversion {
    const steps = this.convertInSteps(text);
    for (;;) {
      const step = steps.next();
      if (step.done) return step.value;
    }
  }

  /**
   * Converts `text` a piece at a time: each `next()` does a bounded share of the work (one piece
   * or one group), so a caller can spread a long note over several tasks; the result is the one
   * `convert` gives. Other conversions may run between the steps. Stopping early (`return()`)
   * keeps what was converted for the next conversion.
   */
  convertInSteps(text: string): Generator<void, BlockConversion, unknown>;
  /**
   * With `bounds`, the Markdown is converted by `bounds.remote`: a step may then yield a promise,
   * and the caller resumes the conversion with its value (or throws its failure into it). A group
   * whose HTML is longer than `bounds.maxSanitiseChars` ends the conversion with
   * PreviewTooLargeError.
   */
  convertInSteps(text: string, bounds: SteppedBounds): Generator<ConversionStep, BlockConversion, unknown>;
  *convertInSteps(text: string, bounds?: SteppedBounds): Generator<ConversionStep, BlockConversion, unknown> {
    for (;;) {
      const conversion = yield* this.attempt(text, bounds);
      // The highlighter arrived half-way: the pieces converted so far are of the old kind.
      if (conversion) return conversion;
    }
  }

  /** One conversion, or undefined when the version changed before it was done. */
  private *attempt(
    text: string,
    bounds: SteppedBounds | undefined,
  ): Generator<ConversionStep, BlockConversion | undefined, unknown> {
    const normalized = text.includes('\r') ? text.replace(/\r\n|\r/g, '\n') : text;
    const pieces = yield* markdownBlocksInSteps(normalized, this.options.minPieceChars);
    const version = this.currentVersion();
    if (!Object.is(this.version, version)) {
      this.version = version;
      this.forgetVersioned(this.pieces);
      this.forgetVersioned(this.linkedPieces);
    }

    const highlight = typeof version === 'number' && version > 0;
    const limit = bounds?.maxSanitiseChars ?? Infinity;
    if (bounds) {
      const texts = [
        ...new Set(pieces.filter((piece) => piece.includes(']:') && !this.definitions.has(piece))),
      ];
      for (const batch of batches(texts)) {
        const found = (yield bounds.remote.definitions(batch, highlight)) as Links[];
        batch.forEach((piece, i) => this.definitions.set(piece, found[i]));
      }
    }
    const links = this.gatherLinks(pieces);
    const linkKey = Object.keys(links).length > 0 ? JSON.stringify(links) : '';
    if (linkKey !== this.linkKey) {
      this.linkKey = linkKey;
      this.linkedPieces.clear();
    }
    yield;
    const remote = bounds && this.remoteBatches(pieces, links, linkKey, bounds.remote, highlight);

    const used = { pieces: new Map<string, Piece>(), linkedPieces: new Map<string, Piece>() };
    const usedGroups = new GroupTable();
    let finished = false;
    // Another conversion between two steps may have replaced what is remembered; every lookup
    // goes to the current tables, and a stop keeps this conversion's work in them.
    const keep = () => {
      if (!Object.is(this.version, version)) return;
      for (const [key, piece] of used.pieces) this.pieces.set(key, piece);
      if (this.linkKey === linkKey)
        for (const [key, piece] of used.linkedPieces) this.linkedPieces.set(key, piece);
      for (const list of usedGroups.byFirst.values()) for (const group of list) this.groups.add(group);
    };
    const settle = () => {
      finished = true;
      this.version = version;
      this.linkKey = linkKey;
      this.pieces = used.pieces;
      this.linkedPieces = used.linkedPieces;
      this.groups = usedGroups;
    };
    const stale = () => !Object.is(this.currentVersion(), version);

    try {
      const blocks: string[] = [];
      const lines: number[] = [];
      const shown: string[][] = [];
      let raws: string[] = [];
      let rawLines = 0;
      let chars = 0;
      let rawChars = 0;
      // HTML characters of the growing group when it was last found open; 0 while it was not.
      let openAt = 0;
      let lead: string | null = null;
      for (const [index, text] of pieces.entries()) {
        if (stale()) return undefined;
        const linked = linkKey !== '' && text.includes('[');
        if (remote) yield* remote.until(text, linked);
        const piece = linked
          ? this.piece(text, links, this.linkedPieces, used.linkedPieces)
          : this.piece(text, undefined, this.pieces, used.pieces);
        yield;
        if (piece.leavesInlineState && index < pieces.length - 1) {
          if (stale()) return undefined;
          const raw = bounds
            ? ((yield bounds.remote.whole(normalized, highlight)) as string)
            : parseInBlocks(this.markdown, normalized, this.options.minPieceChars);
          if (stale()) return undefined;
          const html = this.sanitizeCounted(raw, limit);
          settle();
          return { blocks: [html], lines: [lineBreaks(normalized)], html };
        }
        if (piece.frameset && blocks.length > 0) {
          raws = [...shown.flat(), ...raws];
          rawChars = raws.reduce((sum, raw) => sum + raw.length, 0);
          rawLines += lines.reduce((sum, count) => sum + count, 0);
          blocks.length = 0;
          lines.length = 0;
          shown.length = 0;
          lead = null;
        }
        raws.push(piece.raw);
        rawLines += lineBreaks(text);
        chars += text.length;
        rawChars += piece.raw.length;
        if (!piece.endsGroup && chars < this.options.groupMaxChars) continue;
        if (openAt > 0 && rawChars < 2 * openAt) continue;
        const group = this.group(raws, lead, usedGroups, openAt > 0, limit);
        yield;
        if (group.html === undefined) {
          openAt = Math.max(rawChars, 1);
          continue;
        }
        blocks.push(group.html);
        lines.push(rawLines);
        bounds?.progress?.(blocks, lines);
        shown.push(raws);
        lead = trailingSpace(raws);
        raws = [];
        rawLines = 0;
        chars = 0;
        rawChars = 0;
        openAt = 0;
      }
      if (stale()) return undefined;
      // Joining copies all of a long note's HTML.
      if (bounds) {
        yield FRESH_TASK;
        if (stale()) return undefined;
      }
      // The last group needs no successor to be safe from.
      let tail = this.tail;
      if (raws.length > 0) {
        const known = usedGroups.find(raws, lead) ?? this.groups.find(raws, lead);
        let html = known?.html;
        if (html === undefined) {
          if (!(tail && tail.lead === lead && tail.inputChars <= limit && sameRaws(tail.raws, raws))) {
            const raw = raws.join('');
            // The characters the sanitiser is given, checked against the limit as it checks them.
            const inputChars = lead === null ? raw.length : START_ELEMENT.length + lead.length + raw.length;
            tail = { raws, lead, html: this.openGroup(raw, lead, limit), inputChars };
          }
          html = tail.html;
        }
        blocks.push(html);
        lines.push(rawLines);
      }
      settle();
      this.tail = tail;
      return { blocks, lines, html: blocks.join('') };
    } finally {
      if (!finished) keep();
    }
  }

  /** Drops the pieces whose raw HTML depends on the version (a group is known by its pieces). */
  private forgetVersioned(pieces: Map<string, Piece>): void {
    for (const [text, piece] of pieces) if (this.dependsOnVersion(piece.raw)) pieces.delete(text);
  }

  private group(
    raws: string[],
    lead: string | null,
    used: GroupTable,
    foundOpen: boolean,
    limit: number,
  ): Group {
    const group = used.find(raws, lead) ??
      this.groups.find(raws, lead) ?? {
        // A copy: the caller goes on adding to a group that is not closed.
        raws: [...raws],
        lead,
        html: this.closedHtml(raws.join(''), lead, foundOpen, limit),
      };
    used.add(group);
    return group;
  }

  /**
   * The sanitised HTML of a group that leaves the parser as it found it; undefined otherwise. A
   * group already found open is first parsed without sanitising, which is cheaper and costs no
   * sanitiser work for a group that stays open.
   */
  private closedHtml(
    raw: string,
    lead: string | null,
    foundOpen: boolean,
    limit: number,
  ): string | undefined {
    // Too long for the sanitiser is too long for the parse that checks it, too.
    if (raw.length > limit) throw tooLarge(raw.length);
    if (NEVER_CLOSED.test(raw) || raw.includes(MARKER_CLASS)) return undefined;
    if (trailingSpace([raw]) === null) return undefined;
    const start = lead === null ? '' : START_ELEMENT + lead;
    if ((foundOpen || this.namesDroppedElement(raw)) && !parsesClosed(start, raw)) return undefined;
    const marked = this.sanitizeCounted(start + raw + BLOCK_END_MARKER, limit);
    if (!marked.startsWith(start) || !marked.endsWith(BLOCK_END_MARKER)) return undefined;
    const html = marked.slice(start.length, -BLOCK_END_MARKER.length);
    // Until something shows, the start of a document is still ahead of the parser: blank text,
    // comments and head elements are placed apart from the body.
    return lead === null && html.trim() === '' ? undefined : html;
  }

  private namesDroppedElement(raw: string): boolean {
    for (const [, name] of raw.matchAll(TAG_NAME)) {
      const element = name.toLowerCase();
      if (!this.keptElements.has(element) && !VOID_ELEMENTS.has(element)) return true;
    }
    return false;
  }

  /** The last group, which need not be closed: nothing follows it. */
  private openGroup(raw: string, lead: string | null, limit: number): string {
    if (lead === null) return this.sanitizeCounted(raw, limit);
    const start = START_ELEMENT + lead;
    const marked = this.sanitizeCounted(start + raw, limit);
    if (!marked.startsWith(start)) throw new Error('block start marker lost');
    return marked.slice(start.length);
  }

  /** Sanitises `html` unless it is longer than `limit`, which ends the conversion. */
  private sanitizeCounted(html: string, limit: number): string {
    if (html.length > limit) throw tooLarge(html.length);
    this.sanitisedChars += html.length;
    return this.sanitize(html);
  }

  private gatherLinks(pieces: string[]): Links {
    // Without a prototype: a label may be named like anything a plain object inherits
    // ("constructor") or sets its prototype through ("__proto__").
    const links: Links = Object.create(null) as Links;
    const used = new Map<string, Links>();
    for (const piece of pieces) {
      if (!piece.includes(']:')) continue;
      const own = this.definitions.get(piece) ?? pieceDefinitions(this.markdown, piece);
      used.set(piece, own);
      // The first definition of a label wins, as in one pass over the text.
      for (const label of Object.keys(own)) if (!(label in links)) links[label] = own[label];
    }
    this.definitions = used;
    return links;
  }

  private piece(
    text: string,
    links: Links | undefined,
    known: Map<string, Piece>,
    used: Map<string, Piece>,
  ): Piece {
    const piece =
      used.get(text) ?? known.get(text) ?? this.pieceOf(text, convertPiece(this.markdown, text, links));
    used.set(text, piece);
    return piece;
  }

  private pieceOf(text: string, converted: ConvertedPiece): Piece {
    return {
      raw: converted.raw,
      endsGroup: textHash(text) % this.options.groupModulus === 0,
      frameset: FRAMESET.test(converted.raw),
      leavesInlineState: converted.leavesInlineState,
    };
  }

  /**
   * Has `remote` convert the pieces not known yet, in the order of the note, one request at a
   * time: while the converting side works on the next request, this side sanitises the blocks of
   * the one before, and the first blocks are done before the last pieces are converted.
   */
  private remoteBatches(
    pieces: string[],
    links: Links,
    linkKey: string,
    remote: RemotePieces,
    highlight: boolean,
  ): RemoteBatches {
    const linked = (text: string) => linkKey !== '' && text.includes('[');
    const missing = (texts: string[], known: Map<string, Piece>) => [
      ...new Set(texts.filter((text) => !known.has(text))),
    ];
    const requests: Request[] = [];
    for (const batch of batches(
      missing(
        pieces.filter((text) => !linked(text)),
        this.pieces,
      ),
      FIRST_BATCH_CHARS,
    ))
      requests.push({ texts: batch, links: undefined });
    for (const batch of batches(missing(pieces.filter(linked), this.linkedPieces)))
      requests.push({ texts: batch, links });
    // The pieces with links come after the others: most notes have no reference definitions.
    return new RemoteBatches(requests, remote, highlight, (request, converted) => {
      // Another conversion between two steps may have replaced the tables: fill the current ones.
      const known = request.links ? this.linkedPieces : this.pieces;
      request.texts.forEach((text, i) => known.set(text, this.pieceOf(text, converted[i])));
    });
  }
}

interface Request {
  texts: string[];
  links: Links | undefined;
}

/** Requests to the converting side, answered in order, with the next one always under way. */
class RemoteBatches {
  private readonly requestOf = new Map<string, number>();
  private readonly linkedRequestOf = new Map<string, number>();
  private applied = 0;
  private inFlight: Promise<ConvertedPiece[]> | undefined;

  constructor(
    private readonly requests: Request[],
    private readonly remote: RemotePieces,
    private readonly highlight: boolean,
    private readonly apply: (request: Request, converted: ConvertedPiece[]) => void,
  ) {
    requests.forEach((request, n) => {
      const index = request.links ? this.linkedRequestOf : this.requestOf;
      for (const text of request.texts) index.set(text, n);
    });
  }

  /** Waits until the request holding `text` (if any) has been answered and applied. */
  *until(text: string, linked: boolean): Generator<ConversionStep, void, unknown> {
    const wanted = (linked ? this.linkedRequestOf : this.requestOf).get(text);
    if (wanted === undefined) return;
    while (this.applied <= wanted) {
      this.send();
      const converted = (yield this.inFlight) as ConvertedPiece[];
      this.inFlight = undefined;
      this.apply(this.requests[this.applied], converted);
      this.applied++;
      this.send();
    }
  }

  private send(): void {
    if (this.inFlight || this.applied >= this.requests.length) return;
    const { texts, links } = this.requests[this.applied];
    this.inFlight = this.remote.pieces(texts, links, this.highlight);
    // Its failure is thrown into the conversion when it waits for it; until then it is held.
    this.inFlight.catch(() => undefined);
  }
}
