import type { Marked } from 'marked';
import { textHash } from './textHash';

// Cuts Markdown into pieces that the converter can lex one after another with exactly the result
// of lexing the whole text. Why: in WebKit's engine several of marked's block rules cost time in
// proportion to all the text still ahead of them, so lexing a long document in one piece is
// quadratic (a 100 KB note takes seconds). Lexing piece by piece bounds that cost by the piece.
//
// A cut goes only before a line at which every context the lexer can be in has ended: the previous
// line is blank, the line starts in column 0 and does not continue a list, and no fenced code or
// raw HTML block that spans blank lines is open. Whenever a line leaves that in doubt (an indented
// fence that may have left its list item, a raw HTML opener that might be lazy text), no further
// cuts are made.

/** Pieces of at least this many characters (measured best in WebKit: small pieces, few calls). */
export const MIN_BLOCK_CHARS = 256;

/**
 * Of the lines a piece may end before, about one in this many is chosen by its own content; a
 * piece that reaches this many times the minimum ends at the next chance. Were every piece to
 * end at the first chance past the minimum, text typed near the top of a note would move every
 * cut after it and no piece would be found again; cuts chosen by content fall back into step a
 * few pieces after an edit.
 */
export const CUT_SPREAD = 4;

/**
 * Blank as the lexer sees it: it turns the leading run of spaces and tabs into spaces, and only a
 * line of spaces is blank ("\t \t" becomes four spaces, a space and a tab: text). Scanned by
 * hand: an expression with two runs of spaces backtracks over long indentation.
 */
function isBlank(line: string): boolean {
  let i = 0;
  while (line.charCodeAt(i) === 32) i++;
  while (line.charCodeAt(i) === 9) i++;
  while (line.charCodeAt(i) === 32) i++;
  return i === line.length;
}
const LIST_ITEM = /^(?:[-+*]|\d{1,9}[.)])(?:[ \t]|$)/;
// The fence openers the lexer accepts: three or more backticks with none in the rest of the line,
// or three or more tildes.
const FENCE_OPENER = /^(?:(`{3,})(?=[^`]*$)|(~{3,}))/;
const FENCE_LIKE = /^(?:`{3,}|~{3,})/;
// A block tag name that ends its line: the lexer's HTML block then takes the line break as part of
// its opener, so the blank line after it does not end the block.
const BARE_BLOCK_TAG = new RegExp(
  '^</?(?:address|article|aside|base|basefont|blockquote|body|caption|center|col|colgroup|dd|details' +
    '|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|frame|frameset|h[1-6]|head|header' +
    '|hr|html|iframe|legend|li|link|main|menu|menuitem|meta|nav|noframes|ol|optgroup|option|p|param' +
    '|search|section|summary|table|tbody|td|tfoot|th|thead|title|tr|track|ul)$',
  'i',
);

interface RawBlock {
  /** Length of the opener; the closer is looked for after it. */
  openerLength: number;
  closer: RegExp;
  /** The opener also closes the block by itself (an empty comment). */
  closedAtOnce?: boolean;
  /**
   * The block ends right after its closer and the rest of that line is lexed as the start of a
   * new block (processing instructions, declarations, CDATA); the others swallow the rest.
   */
  endsMidLine?: boolean;
}

/** Raw HTML blocks whose content may hold blank lines, as the lexer recognises them. */
function rawBlockOpener(rest: string): RawBlock | null {
  const tag = /^<(script|pre|style|textarea)(?:[\s>]|$)/i.exec(rest);
  if (tag) return { openerLength: tag[0].length, closer: new RegExp(`</${tag[1]}>`, 'i') };
  if (rest.startsWith('<!--'))
    return { openerLength: 4, closer: /-->/, closedAtOnce: /^-?>/.test(rest.slice(4)) };
  if (rest.startsWith('<?')) return { openerLength: 2, closer: /\?>/, endsMidLine: true };
  if (rest.startsWith('<![CDATA[')) return { openerLength: 9, closer: /\]\]>/, endsMidLine: true };
  if (/^<![a-z]/i.test(rest)) return { openerLength: 3, closer: />/, endsMidLine: true };
  return null;
}

/**
 * Where a raw block closes in `text`: 'open' when it does not, else 'clean' or, when the rest of
 * the line would start another block, 'doubtful'.
 */
function rawClose(
  block: Pick<RawBlock, 'closer' | 'endsMidLine'>,
  text: string,
): 'open' | 'clean' | 'doubtful' {
  const found = block.closer.exec(text);
  if (!found) return 'open';
  const after = text.slice(found.index + found[0].length);
  return block.endsMidLine && after.trim() !== '' ? 'doubtful' : 'clean';
}

/** Leading white space as the lexer counts it: spaces, then every tab as four. */
function indentation(line: string): { width: number; rest: string } {
  const lead = /^( *)(\t*)/.exec(line)!;
  const rest = line.slice(lead[0].length);
  // Anything after a space-tab run (a tab after a later space) only adds more; 4 already means code.
  const extra = /^[ \t]/.test(rest) ? 4 : 0;
  return { width: lead[1].length + 4 * lead[2].length + extra, rest: rest.trimStart() };
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

type State =
  | { kind: 'top' }
  /** `width`: the opener's indentation; an indented fence may lie inside a list item. */
  | { kind: 'fence'; closer: RegExp; width: number }
  | { kind: 'raw'; block: Pick<RawBlock, 'closer' | 'endsMidLine'> }
  | { kind: 'stopped' };

/**
 * A link reference definition's label and title may run across blank lines, so a line starting
 * with "[" is followed until every label, double-quoted or parenthesised title it may have opened
 * is closed again. Over-counting only costs cuts: an escaped closer is never taken as one.
 */
class DefinitionWatch {
  /** The character that closes what is open, or null. */
  awaiting: string | null = null;
  private following = false;
  private labelDone = false;

  line(line: string, blank: boolean, startsDefinition: boolean): void {
    if (!this.following && !startsDefinition) return;
    if (blank && this.awaiting === null) {
      this.following = false;
      return;
    }
    if (!this.following) {
      this.following = true;
      this.labelDone = false;
    }
    for (let i = 0; i < line.length; i++) {
      const ch = line[i];
      if (ch === '\\') i++;
      else if (this.awaiting !== null) {
        if (ch === this.awaiting) {
          if (ch === ']') this.labelDone = true;
          this.awaiting = null;
        }
      } else if (!this.labelDone) {
        if (ch === '[') this.awaiting = ']';
      } else if (ch === '"') this.awaiting = '"';
      else if (ch === '(') this.awaiting = ')';
    }
  }
}

/**
 * The text cut into consecutive pieces (joined they give the text back). `text` must already use
 * "\n" line ends. `spread` 1 cuts at every chance past `minChars`.
 */
export function markdownBlocks(text: string, minChars = MIN_BLOCK_CHARS, spread = CUT_SPREAD): string[] {
  const steps = markdownBlocksInSteps(text, minChars, spread);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Lines looked at per step: cutting a long note is tens of milliseconds, too long for one task. */
const LINES_PER_STEP = 1_024;

/** `markdownBlocks`, pausing every few thousand lines. */
export function* markdownBlocksInSteps(
  text: string,
  minChars = MIN_BLOCK_CHARS,
  spread = CUT_SPREAD,
): Generator<void, string[], unknown> {
  const pieces: string[] = [];
  let pieceStart = 0;
  let lineStart = 0;
  let state: State = { kind: 'top' };
  let previousBlank = true;
  // A line starting with "<" may open an HTML block that runs to the next blank line; inside it a
  // fence line is plain content, after lazy text it would open code: too close to call.
  let htmlRun = false;
  // The line before was a bare block tag name: its HTML block goes on over one blank line.
  let bareTag = false;
  const definition = new DefinitionWatch();

  for (let lineNumber = 1; lineStart <= text.length; lineNumber++) {
    if (lineNumber % LINES_PER_STEP === 0) yield;
    const newline = text.indexOf('\n', lineStart);
    const lineEnd = newline === -1 ? text.length : newline;
    const line = text.slice(lineStart, lineEnd);
    const looksBlank = isBlank(line);
    const blank = looksBlank && !bareTag && definition.awaiting === null;

    if (
      state.kind === 'top' &&
      previousBlank &&
      lineStart - pieceStart >= minChars &&
      /^\S/.test(line) &&
      !LIST_ITEM.test(line) &&
      (lineStart - pieceStart >= minChars * spread || textHash(line) % spread === 0)
    ) {
      pieces.push(text.slice(pieceStart, lineStart));
      pieceStart = lineStart;
    }

    const { width, rest } = indentation(line);
    if (state.kind === 'top') {
      const definitionOpen = definition.awaiting !== null;
      definition.line(line, looksBlank, width < 4 && rest.startsWith('['));
      bareTag = width < 4 && BARE_BLOCK_TAG.test(rest.trimEnd());
      state = nextState(state, line, looksBlank, previousBlank, htmlRun);
      // A fence or raw block opened inside what may be a definition's title: which one the lexer
      // takes depends on how the definition ends.
      if (definitionOpen && state.kind !== 'top') state = { kind: 'stopped' };
    } else {
      bareTag = false;
      state = nextState(state, line, looksBlank, previousBlank, htmlRun);
    }
    if (blank) htmlRun = false;
    else if (state.kind === 'top' && /^ {0,3}</.test(line)) htmlRun = true;
    previousBlank = blank;
    if (newline === -1) break;
    lineStart = newline + 1;
  }
  pieces.push(text.slice(pieceStart));
  return pieces;
}

function nextState(
  state: State,
  line: string,
  blank: boolean,
  previousBlank: boolean,
  htmlRun: boolean,
): State {
  switch (state.kind) {
    case 'stopped':
      return state;
    case 'fence':
      return afterFenceLine(state, line, blank);
    case 'raw':
      return afterRaw(rawClose(state.block, line), state);
  }
  if (blank) return state;
  const { width, rest } = indentation(line);
  if (width >= 4) return state; // indented code here, or content of a list item that a cut ends anyway

  if (FENCE_LIKE.test(rest)) {
    const opener = FENCE_OPENER.exec(rest);
    if (!opener) return state; // backticks in the info string: plain text
    if (htmlRun) return { kind: 'stopped' };
    const run = opener[1] ?? opener[2];
    return { kind: 'fence', closer: new RegExp(`^ {0,3}${escapeRegExp(run)}[~\`]* *$`), width };
  }

  const raw = rawBlockOpener(rest);
  if (!raw || raw.closedAtOnce) return state;
  const closing = rawClose(raw, rest.slice(raw.openerLength));
  if (closing !== 'open') return afterRaw(closing, state);
  if (width > 0 || !previousBlank) return { kind: 'stopped' };
  return { kind: 'raw', block: raw };
}

/**
 * A fence opened in column 0 runs to its closer. An indented one is either a fence of its own or
 * code inside a list item, which ends with the item: a line indented less than the opener may
 * have ended the item (and may then open a fence of its own), so it stops the cutting; a closer
 * indented at least as far as the opener closes the fence in both readings.
 */
function afterFenceLine(state: Extract<State, { kind: 'fence' }>, line: string, blank: boolean): State {
  if (state.width === 0) return state.closer.test(line) ? { kind: 'top' } : state;
  if (blank) return state;
  if (indentation(line).width < state.width) return { kind: 'stopped' };
  return state.closer.test(line) ? { kind: 'top' } : state;
}

function afterRaw(closing: 'open' | 'clean' | 'doubtful', open: State): State {
  if (closing === 'open') return open;
  return closing === 'clean' ? { kind: 'top' } : { kind: 'stopped' };
}

/**
 * Markdown to HTML with `markdown`'s configuration, lexed piece by piece. One lexer sees every
 * piece, so link reference definitions apply across pieces, and inline content is lexed only after
 * the last piece, exactly as when the whole text is converted at once.
 */
export function parseInBlocks(
  markdown: Marked,
  text: string,
  minChars = MIN_BLOCK_CHARS,
  spread = CUT_SPREAD,
): string {
  const pieces = markdownBlocks(text.replace(/\r\n|\r/g, '\n'), minChars, spread);
  const lexer = new markdown.Lexer({ ...markdown.defaults });
  for (let i = 0; i < pieces.length - 1; i++) lexer.blockTokens(pieces[i], lexer.tokens);
  const tokens = lexer.lex(pieces[pieces.length - 1]);
  return markdown.parser(tokens, { ...markdown.defaults });
}
