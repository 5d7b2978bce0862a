import { escapeHtml } from './escapeHtml';
import { loadedHighlighter } from './highlighter';

function highlight(body: string, lang: string): string | undefined {
  const hljs = loadedHighlighter();
  if (!hljs) return undefined;
  try {
    if (lang && hljs.getLanguage(lang)) return hljs.highlight(body, { language: lang }).value;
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
