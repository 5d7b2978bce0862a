// Draws one editor line again as HTML with coloured spans, for the layer under the transparent
// text area. It is given the line as the text area shows it (pictures folded), and the visible
// characters of the result are exactly that line's characters, so every character lands where
// the text area puts it. Each line is classified by its own text alone.

import { FifoCache } from './fifoCache';
const HEADING = /^(#{1,6})(\s+)(.*)$/;
const QUOTE = /^(>\s+)(.*)$/;
const BULLET = /^(\s*[-*+]\s+)(.*)$/;
const NUMBER = /^(\s*\d+\.\s+)(.*)$/;
const RULE = /^[-*_]{3,}$/;

const INLINE_RULES: ReadonlyArray<[RegExp, string]> = [
  [/`[^`]+`/g, 'md-inline-code'],
  [/\*\*([^*]+)\*\*/g, 'md-bold'],
  [/__([^_]+)__/g, 'md-bold'],
  [/(?<!\*)\*([^*]+)\*(?!\*)/g, 'md-italic'],
  [/(?<!__)_([^_]+)_(?!_)/g, 'md-italic'],
  [/\[([^\]]+)\]\(([^)]+)\)/g, 'md-link'],
  // The fold text of a picture inside a line of text (lines drawn here are display lines).
  [/\[图片: [^\]]*\]/g, 'md-image-ref'],
];

/**
 * Lines longer than this are highlighted up to here and drawn plainly after it. Every span is a
 * box the web view lays out again when the row changes, so a line of tens of thousands of marks
 * would cost a key its frame; nobody reads the colours that far along a line.
 */
export const HIGHLIGHT_LIMIT = 2_000;

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\u00a0': '&nbsp;' };

function escapeText(text: string): string {
  return text.replace(/[&<>\u00a0]/g, (c) => ESCAPES[c]);
}

function span(className: string, html: string): string {
  return `<span class="${className}">${html}</span>`;
}

export class LineHighlighter {
  readonly lineCache = new FifoCache({ kind: 'drop-oldest', max: 500, drop: 100 });
  readonly inlineCache = new FifoCache({ kind: 'drop-oldest', max: 500, drop: 100 });
  readonly escapeCache = new FifoCache({ kind: 'clear', max: 1000 });

  /** Escapes a text as the web view serialises a text node (quotes stay as they are). */
  escape(text: string): string {
    const cached = this.escapeCache.get(text);
    if (cached !== undefined) return cached;
    const escaped = escapeText(text);
    this.escapeCache.set(text, escaped);
    return escaped;
  }

  inline(fragment: string): string {
    if (fragment === '') return '';
    const cached = this.inlineCache.get(fragment);
    if (cached !== undefined) return cached;
    let html = this.escape(fragment);
    for (const [pattern, className] of INLINE_RULES) {
      html = html.replace(pattern, (match) => span(className, match));
    }
    this.inlineCache.set(fragment, html);
    return html;
  }

  highlight(line: string): string {
    // Not cached: a long line is a new string on every key, and each look-up would hash all of it.
    if (line.length > HIGHLIGHT_LIMIT) return this.classify(line, true);
    const cached = this.lineCache.get(line);
    if (cached !== undefined) return cached;
    const html = this.classify(line, false);
    this.lineCache.set(line, html);
    return html;
  }

  /** Inline marks for a fragment that starts at column `at` of a line longer than the limit:
   * marked up to the limit, plain after it. */
  private cappedInline(fragment: string, at: number): string {
    const room = Math.max(0, HIGHLIGHT_LIMIT - at);
    if (fragment.length <= room) return this.inline(fragment);
    return this.inline(fragment.slice(0, room)) + escapeText(fragment.slice(room));
  }

  private classify(line: string, long: boolean): string {
    // Whole-line kinds are one span however long the line is (a code fence's span is a block, so
    // text drawn after it would fall to the next row).
    const escape = (text: string) => (long ? escapeText(text) : this.escape(text));
    if (line.startsWith('    ')) return span('md-code-content', escape(line));
    if (line.startsWith('```')) return span('md-code-block', escape(line));
    const inline = (fragment: string, at: number) =>
      long ? this.cappedInline(fragment, at) : this.inline(fragment);
    let m = HEADING.exec(line);
    if (m) {
      // The marker keeps the whitespace the line has, so the heading text stays aligned.
      const marker = span(`md-heading md-h${m[1].length}`, escape(m[1] + m[2]));
      return marker + inline(m[3], m[1].length + m[2].length);
    }
    m = QUOTE.exec(line);
    if (m) return span('md-quote', escape(m[1])) + inline(m[2], m[1].length);
    m = BULLET.exec(line) ?? NUMBER.exec(line);
    if (m) return span('md-list-mark', escape(m[1])) + inline(m[2], m[1].length);
    if (RULE.test(line)) return span('md-hr', escape(line));
    return inline(line, 0);
  }
}

/** The page's one highlighter: its caches are shared by all tabs and live as long as the page. */
export const lineHighlighter = new LineHighlighter();
