import type { Marked, Token, TokensList } from 'marked';

/**
 * Deeper block nesting (quotes, list items) than any real note has. Low enough that a hostile
 * nesting is refused after little work: every level re-reads the text after it.
 */
export const MAX_BLOCK_NESTING = 100;

/**
 * Makes `markdown`'s lexer refuse block nesting deeper than MAX_BLOCK_NESTING with an error.
 * Each level of a quote or list re-reads all text after it, so a run of thousands of ">" costs
 * time in the square of its length before it would exhaust the stack; refusing early turns that
 * freeze into a prompt failure.
 */
export function limitBlockNesting(markdown: Marked): void {
  class NestingLimitedLexer extends markdown.Lexer {
    private depth = 0;

    override blockTokens(src: string, tokens?: Token[]): Token[];
    override blockTokens(src: string, tokens?: TokensList): TokensList;
    override blockTokens(src: string, tokens?: Token[] | TokensList): Token[] | TokensList {
      if (this.depth >= MAX_BLOCK_NESTING)
        throw new Error(`Markdown nested deeper than ${MAX_BLOCK_NESTING} levels`);
      this.depth++;
      try {
        return super.blockTokens(src, tokens as TokensList);
      } finally {
        this.depth--;
      }
    }
  }
  markdown.Lexer = NestingLimitedLexer;
}
