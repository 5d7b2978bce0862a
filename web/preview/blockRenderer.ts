import { textHash } from './textHash';
import type { Links, Marked } from 'marked';
import { MIN_BLOCK_CHARS, markdownBlocks, parseInBlocks } from './markdownBlocks';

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
// The first group has to show something too: before that the parser is still at the start of a
// document, where blank text, comments and head elements are placed apart from the body. Every
// group but the first starts behind a marker element, so that it is parsed in the body after a
// sibling, as it is within the whole (a head element or a doctype of its own would
// otherwise be parsed as at the start of a document). A frameset can replace the body of a
// document that has shown nothing yet, so a piece naming one joins every group before it. A group
// that is not closed grows into the next; at worst the note is one group, the whole-text
// conversion.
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
/**
 * Put before a block that is parsed on its own; comes out unchanged. It ends in a line break as
 * nearly every block does, so that text moved in front of a table joins a text node as it would
 * within the whole (some parsers place such text differently when no text node precedes it).
 */
export const BLOCK_START_MARKER = `<span class="${MARKER_CLASS}-start"></span>\n`;
/** Put after a block that is parsed on its own; comes out unchanged when the block is closed. */
export const BLOCK_END_MARKER = `<span class="${MARKER_CLASS}-end"></span>`;
const NEVER_CLOSED = /<(?:svg|math|form|frameset)|<!doctype/i;
const FRAMESET = /<frameset/i;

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
  first: boolean;
  /** Sanitised HTML; undefined when the group is not closed. */
  html: string | undefined;
}

export interface BlockConversion {
  /** Sanitised HTML of each group, in order; joined they give the whole result. */
  blocks: string[];
  html: string;
}

function sameRaws(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Groups by their first piece's raw HTML; each conversion keeps only the groups it used. */
class GroupTable {
  readonly byFirst = new Map<string, Group[]>();

  find(raws: readonly string[], first: boolean): Group | undefined {
    return this.byFirst.get(raws[0])?.find((group) => group.first === first && sameRaws(group.raws, raws));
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

  constructor(
    private readonly markdown: Marked,
    private readonly sanitize: (html: string) => string,
    private readonly currentVersion: () => unknown,
    private readonly options: BlockOptions = DEFAULT_OPTIONS,
    private readonly dependsOnVersion: (raw: string) => boolean = () => true,
  ) {}

  /** Converts `text` at once. */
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
  *convertInSteps(text: string): Generator<void, BlockConversion, void> {
    for (;;) {
      const conversion = yield* this.attempt(text);
      // The highlighter arrived half-way: the pieces converted so far are of the old kind.
      if (conversion) return conversion;
    }
  }

  /** One conversion, or undefined when the version changed before it was done. */
  private *attempt(text: string): Generator<void, BlockConversion | undefined, void> {
    const normalized = text.includes('\r') ? text.replace(/\r\n|\r/g, '\n') : text;
    const pieces = markdownBlocks(normalized, this.options.minPieceChars);
    const version = this.currentVersion();
    if (!Object.is(this.version, version)) {
      this.version = version;
      this.forgetVersioned(this.pieces);
      this.forgetVersioned(this.linkedPieces);
    }

    const links = this.gatherLinks(pieces);
    const linkKey = Object.keys(links).length > 0 ? JSON.stringify(links) : '';
    if (linkKey !== this.linkKey) {
      this.linkKey = linkKey;
      this.linkedPieces.clear();
    }
    yield;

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
      const shown: string[][] = [];
      let raws: string[] = [];
      let chars = 0;
      for (const [index, text] of pieces.entries()) {
        if (stale()) return undefined;
        const linked = linkKey !== '' && text.includes('[');
        const piece = linked
          ? this.piece(text, links, this.linkedPieces, used.linkedPieces)
          : this.piece(text, undefined, this.pieces, used.pieces);
        yield;
        if (piece.leavesInlineState && index < pieces.length - 1) {
          if (stale()) return undefined;
          const html = this.sanitize(parseInBlocks(this.markdown, normalized, this.options.minPieceChars));
          settle();
          return { blocks: [html], html };
        }
        if (piece.frameset && blocks.length > 0) {
          raws = [...shown.flat(), ...raws];
          blocks.length = 0;
          shown.length = 0;
        }
        raws.push(piece.raw);
        chars += text.length;
        if (!piece.endsGroup && chars < this.options.groupMaxChars) continue;
        const group = this.group(raws, blocks.length === 0, usedGroups);
        yield;
        if (group.html === undefined) continue;
        blocks.push(group.html);
        shown.push(raws);
        raws = [];
        chars = 0;
      }
      if (stale()) return undefined;
      // The last group needs no successor to be safe from.
      if (raws.length > 0) {
        const first = blocks.length === 0;
        blocks.push(this.group(raws, first, usedGroups).html ?? this.openGroup(raws.join(''), first));
      }
      settle();
      return { blocks, html: blocks.join('') };
    } finally {
      if (!finished) keep();
    }
  }

  /** Drops the pieces whose raw HTML depends on the version (a group is known by its pieces). */
  private forgetVersioned(pieces: Map<string, Piece>): void {
    for (const [text, piece] of pieces) if (this.dependsOnVersion(piece.raw)) pieces.delete(text);
  }

  private group(raws: string[], first: boolean, used: GroupTable): Group {
    const group = used.find(raws, first) ??
      this.groups.find(raws, first) ?? {
        // A copy: the caller goes on adding to a group that is not closed.
        raws: [...raws],
        first,
        html: this.closedHtml(raws.join(''), first),
      };
    used.add(group);
    return group;
  }

  /** The sanitised HTML of a group that leaves the parser as it found it; undefined otherwise. */
  private closedHtml(raw: string, first: boolean): string | undefined {
    if (NEVER_CLOSED.test(raw) || raw.includes(MARKER_CLASS)) return undefined;
    const start = first ? '' : BLOCK_START_MARKER;
    const marked = this.sanitize(start + raw + BLOCK_END_MARKER);
    if (!marked.startsWith(start) || !marked.endsWith(BLOCK_END_MARKER)) return undefined;
    const html = marked.slice(start.length, -BLOCK_END_MARKER.length);
    // Until something shows, the start of a document is still ahead of the parser: blank text,
    // comments and head elements are placed apart from the body.
    return first && html.trim() === '' ? undefined : html;
  }

  /** The last group, which need not be closed: nothing follows it. */
  private openGroup(raw: string, first: boolean): string {
    if (first) return this.sanitize(raw);
    const marked = this.sanitize(BLOCK_START_MARKER + raw);
    if (!marked.startsWith(BLOCK_START_MARKER)) throw new Error('block start marker lost');
    return marked.slice(BLOCK_START_MARKER.length);
  }

  private gatherLinks(pieces: string[]): Links {
    const links: Links = {};
    const used = new Map<string, Links>();
    for (const piece of pieces) {
      if (!piece.includes(']:')) continue;
      let own = this.definitions.get(piece);
      if (!own) {
        const lexer = new this.markdown.Lexer({ ...this.markdown.defaults });
        lexer.blockTokens(piece, lexer.tokens);
        own = lexer.tokens.links;
      }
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
    let piece = used.get(text) ?? known.get(text);
    if (piece === undefined) {
      const lexer = new this.markdown.Lexer({ ...this.markdown.defaults });
      if (links) Object.assign(lexer.tokens.links, links);
      const raw = this.markdown.parser(lexer.lex(text), { ...this.markdown.defaults });
      piece = {
        raw,
        endsGroup: textHash(text) % this.options.groupModulus === 0,
        frameset: FRAMESET.test(raw),
        leavesInlineState: lexer.state.inLink || lexer.state.inRawBlock,
      };
    }
    used.set(text, piece);
    return piece;
  }
}
