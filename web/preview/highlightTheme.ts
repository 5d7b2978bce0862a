// Each highlight style is an asset of its own (minified by the build), fetched only when chosen.
import atomOneDark from 'highlight.js/styles/atom-one-dark.css?url';
import githubDark from 'highlight.js/styles/github-dark.css?url';
import github from 'highlight.js/styles/github.css?url';
import monokai from 'highlight.js/styles/monokai.css?url';
import nord from 'highlight.js/styles/nord.css?url';
import obsidian from 'highlight.js/styles/obsidian.css?url';
import stackoverflowDark from 'highlight.js/styles/stackoverflow-dark.css?url';

export const FALLBACK_HIGHLIGHT_THEME = 'github-dark';

/** Style sheet address per `highlightTheme` id. */
export const HIGHLIGHT_STYLE_SHEETS: Readonly<Record<string, string>> = {
  'github-dark': githubDark,
  'atom-one-dark': atomOneDark,
  monokai,
  github,
  'stackoverflow-dark': stackoverflowDark,
  obsidian,
  nord,
};

export const HIGHLIGHT_LINK_ID = 'hljs-theme';

/** The style a `highlightTheme` id shows: itself when the page ships it, else the fallback. */
export function resolveHighlightTheme(themeId: string): string {
  return Object.prototype.hasOwnProperty.call(HIGHLIGHT_STYLE_SHEETS, themeId)
    ? themeId
    : FALLBACK_HIGHLIGHT_THEME;
}

/**
 * Points the page's one highlight style link at the chosen style; an unknown id gets the
 * fallback style, so code is never left without colours.
 */
export function applyHighlightTheme(themeId: string): void {
  // Only a link in the head counts: a rendered document may carry an element with the same id.
  let link = document.head.querySelector<HTMLLinkElement>(`link#${HIGHLIGHT_LINK_ID}`);
  if (!link) {
    link = document.createElement('link');
    link.id = HIGHLIGHT_LINK_ID;
    link.rel = 'stylesheet';
    document.head.appendChild(link);
  }
  const href = HIGHLIGHT_STYLE_SHEETS[resolveHighlightTheme(themeId)];
  if (link.getAttribute('href') !== href) link.setAttribute('href', href);
}
