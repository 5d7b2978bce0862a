import type { Links, Marked } from 'marked';

/** What converting one piece of Markdown gives. */
export interface ConvertedPiece {
  raw: string;
  /**
   * The piece ends inside a raw link or a raw pre, code, kbd or script tag. The inline lexer
   * carries that into the text after it (no automatic links, no escaping).
   */
  leavesInlineState: boolean;
}

/** One piece to HTML, with the link definitions of the whole note when it can use them. */
export function convertPiece(markdown: Marked, text: string, links: Links | undefined): ConvertedPiece {
  const lexer = new markdown.Lexer({ ...markdown.defaults });
  if (links) Object.assign(lexer.tokens.links, links);
  const raw = markdown.parser(lexer.lex(text), { ...markdown.defaults });
  return { raw, leavesInlineState: lexer.state.inLink || lexer.state.inRawBlock };
}

/** The link reference definitions a piece makes. */
export function pieceDefinitions(markdown: Marked, text: string): Links {
  const lexer = new markdown.Lexer({ ...markdown.defaults });
  lexer.blockTokens(text, lexer.tokens);
  return lexer.tokens.links;
}

/**
 * Where the Markdown side of a conversion can run apart from the page (a worker), so that a
 * document that takes too long can be given up on. Each call rejects when it cannot answer in
 * time.
 */
export interface RemotePieces {
  definitions(texts: string[], highlight: boolean): Promise<Links[]>;
  pieces(texts: string[], links: Links | undefined, highlight: boolean): Promise<ConvertedPiece[]>;
  /** The whole text lexed in pieces by one lexer (see parseInBlocks). */
  whole(text: string, highlight: boolean): Promise<string>;
  /** Gives up every request still unanswered (its conversion was stopped); they never settle. */
  cancelPending(): void;
}
