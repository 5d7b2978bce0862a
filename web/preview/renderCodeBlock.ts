import { escapeHtml } from './escapeHtml';
import { loadedHighlighter } from './highlighter';

/** Longer code stays plain: the highlighter's time grows faster than the code. */
export const MAX_HIGHLIGHT_CHARS = 100_000;
/** Detecting the language runs every grammar over the code, so it is tried on shorter code only. */
export const MAX_AUTO_HIGHLIGHT_CHARS = 20_000;

function highlight(body: string, lang: string): string | undefined {
  const hljs = loadedHighlighter();
  if (!hljs || body.length > MAX_HIGHLIGHT_CHARS) return undefined;
  try {
    if (lang && hljs.getLanguage(lang)) return hljs.highlight(body, { language: lang }).value;
    if (body.length > MAX_AUTO_HIGHLIGHT_CHARS) return undefined;
    return hljs.highlightAuto(body).value;
  } catch {
    // One block that the highlighter chokes on falls back to plain text; the others are unaffected.
    return undefined;
  }
}

/**
 * HTML of one code block; marked's code renderer. The language class is kept even when the
 * highlighter does not know the language, and a block without a language gets a bare code element.
 */
export function renderCodeBlock(code: string | undefined | null, info?: string | null): string {
  let body = code == null ? '' : String(code);
  if (body.endsWith('\n')) body = body.slice(0, -1);
  const lang = /^\S*/.exec(info ?? '')![0];
  // Escaped although the sanitiser runs afterwards: the block must be well-formed on its own.
  const classAttr = lang ? ` class="hljs language-${escapeHtml(lang)}"` : '';
  const highlighted = highlight(body, lang);
  const inner = highlighted !== undefined ? highlighted.replace(/\n+$/, '') : escapeHtml(body);
  return `<pre><code${classAttr}>${inner}\n</code></pre>`;
}
