import type { Links, Marked } from 'marked';
import { MIN_BLOCK_CHARS, markdownBlocks } from './markdownBlocks';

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

interface Group {
  raw: string;
  /** Characters of Markdown behind `raw`. */
  chars: number;
  html: string;
}

export interface BlockConversion {
  /** Sanitised HTML of each group, in order; joined they give the whole result. */
  blocks: string[];
  html: string;
}

function pieceHash(piece: string): number {
  let hash = 5381;
  for (let i = 0; i < piece.length; i++) hash = (Math.imul(hash, 33) + piece.charCodeAt(i)) >>> 0;
  return hash;
}

/**
 * A converter of `markdown`'s configuration with `sanitize`, remembering the blocks of its last
 * conversion (and nothing older, so it holds about one note). `version` names everything else the
 * raw HTML depends on (the highlighter): when it changes, nothing remembered is reused.
 */
export class BlockRenderer {
  private version: unknown;
  private definitions = new Map<string, Links>();
  private raws = new Map<string, string>();
  private linkKey = '';
  private linkedRaws = new Map<string, string>();
  /** Sanitised HTML of closed groups by their raw HTML. */
  private closedGroups = new Map<string, string>();
  /** Raw HTML of groups known not to be closed. */
  private openGroups = new Set<string>();

  constructor(
    private readonly markdown: Marked,
    private readonly sanitize: (html: string) => string,
    private readonly currentVersion: () => unknown,
    private readonly options: BlockOptions = DEFAULT_OPTIONS,
  ) {}

  convert(text: string): BlockConversion {
    const normalized = text.includes('\r') ? text.replace(/\r\n|\r/g, '\n') : text;
    const pieces = markdownBlocks(normalized, this.options.minPieceChars);
    if (!Object.is(this.version, this.currentVersion())) {
      this.version = this.currentVersion();
      this.raws.clear();
      this.linkedRaws.clear();
    }

    const links = this.gatherLinks(pieces);
    const linkKey = Object.keys(links).length > 0 ? JSON.stringify(links) : '';
    if (linkKey !== this.linkKey) {
      this.linkKey = linkKey;
      this.linkedRaws.clear();
    }

    const used = {
      raws: new Map<string, string>(),
      linkedRaws: new Map<string, string>(),
      closedGroups: new Map<string, string>(),
      openGroups: new Set<string>(),
    };
    const groups: Group[] = [];
    let raw = '';
    let chars = 0;
    for (const piece of pieces) {
      const linked = linkKey !== '' && piece.includes('[');
      const pieceRaw = linked
        ? this.rawOf(piece, links, this.linkedRaws, used.linkedRaws)
        : this.rawOf(piece, undefined, this.raws, used.raws);
      if (FRAMESET.test(pieceRaw) && groups.length > 0) {
        raw = groups.map((group) => group.raw).join('') + raw;
        chars += groups.reduce((sum, group) => sum + group.chars, 0);
        groups.length = 0;
      }
      raw += pieceRaw;
      chars += piece.length;
      const { groupModulus, groupMaxChars } = this.options;
      if (pieceHash(piece) % groupModulus !== 0 && chars < groupMaxChars) continue;
      const html = this.closedGroup(raw, groups.length === 0, used);
      if (html === undefined) continue;
      groups.push({ raw, chars, html });
      raw = '';
      chars = 0;
    }
    // The last group needs no successor to be safe from.
    if (chars > 0) {
      const first = groups.length === 0;
      const html = this.closedGroup(raw, first, used) ?? this.openGroup(raw, first);
      groups.push({ raw, chars, html });
    }

    this.raws = used.raws;
    this.linkedRaws = used.linkedRaws;
    this.closedGroups = used.closedGroups;
    this.openGroups = used.openGroups;
    const blocks = groups.map((group) => group.html);
    return { blocks, html: blocks.join('') };
  }

  /** The sanitised HTML of a group that leaves the parser as it found it; undefined otherwise. */
  private closedGroup(
    raw: string,
    first: boolean,
    used: { closedGroups: Map<string, string>; openGroups: Set<string> },
  ): string | undefined {
    const key = (first ? 'F' : 'N') + raw;
    let html = used.closedGroups.get(key) ?? this.closedGroups.get(key);
    if (html === undefined && !used.openGroups.has(key) && !this.openGroups.has(key)) {
      if (!NEVER_CLOSED.test(raw) && !raw.includes(MARKER_CLASS)) {
        const start = first ? '' : BLOCK_START_MARKER;
        const marked = this.sanitize(start + raw + BLOCK_END_MARKER);
        if (marked.startsWith(start) && marked.endsWith(BLOCK_END_MARKER))
          html = marked.slice(start.length, -BLOCK_END_MARKER.length);
        // Until something shows, the start of a document is still ahead of the parser: blank
        // text, comments and head elements are placed apart from the body.
        if (first && html?.trim() === '') html = undefined;
      }
    }
    if (html === undefined) used.openGroups.add(key);
    else used.closedGroups.set(key, html);
    return html;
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

  private rawOf(
    piece: string,
    links: Links | undefined,
    known: Map<string, string>,
    used: Map<string, string>,
  ): string {
    let raw = used.get(piece) ?? known.get(piece);
    if (raw === undefined) {
      const lexer = new this.markdown.Lexer({ ...this.markdown.defaults });
      if (links) Object.assign(lexer.tokens.links, links);
      raw = this.markdown.parser(lexer.lex(piece), { ...this.markdown.defaults });
    }
    used.set(piece, raw);
    return raw;
  }
}
