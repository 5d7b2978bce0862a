// Confines plain style rules to one element. Only for the style texts this page ships (its own
// rules and highlight.js styles): comments and "selectors { declarations }" blocks, no at-rules.

/** Every selector of `css` prefixed with `scope`; a bare `html` or `body` selector becomes the scope. */
export function scopeCss(css: string, scope: string): string {
  const withoutComments = css.replace(/\/\*[\s\S]*?\*\//g, '');
  return withoutComments.replace(/([^{}]+)\{([^{}]*)\}/g, (_rule, selectors: string, body: string) => {
    const lead = /^\s*/.exec(selectors)?.[0] ?? '';
    const scoped = selectors
      .split(',')
      .map((selector) => selector.trim())
      .filter(Boolean)
      .map((selector) => (selector === 'html' || selector === 'body' ? scope : `${scope} ${selector}`))
      .join(', ');
    return `${lead}${scoped} {${body}}`;
  });
}
