// The pages the exports write: the print page, the standalone HTML page and the content of the
// image capture. Each embeds a highlight.js style as published, so code keeps its colours
// wherever the output is opened.
import githubStyle from 'highlight.js/styles/github.css?raw';
import githubDarkStyle from 'highlight.js/styles/github-dark.css?raw';
import { escapeHtml } from '../preview/escapeHtml';
import { scopeCss } from './scopeCss';
import { displayBaseName } from '../workspace/fileDisplayName';

export const PRINT_UNTITLED_TITLE = 'Markdown文档';
export const STANDALONE_TITLE = 'Markdown Export';

export const PRINT_RULES: readonly string[] = [
  "body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif; padding: 40px; margin: 0; }",
  'h1, h2, h3 { margin-top: 1.5em; }',
  'pre { background: #f6f8fa; padding: 16px; border-radius: 6px; overflow-x: auto; }',
  'code { background: #f6f8fa; padding: 2px 4px; border-radius: 3px; font-size: 0.9em; }',
  'pre code { background: transparent; padding: 0; }',
  'blockquote { border-left: 4px solid #ddd; padding-left: 16px; color: #666; margin: 0; }',
  'img { max-width: 100%; }',
  'table { border-collapse: collapse; width: 100%; }',
  'th, td { border: 1px solid #ddd; padding: 8px 12px; text-align: left; }',
  'th { background: #f6f8fa; }',
];

/**
 * Fonts for the printout. The print dialog's PDF writer embeds a TrueType font whole, whatever few
 * of its glyphs a page uses: a short Chinese note in the usual fonts (a CJK font of 16 MB, DejaVu
 * for Latin and code) became a PDF of tens of megabytes. Fonts with CFF outlines are written as
 * the glyphs used alone, so the printout names them first where they are installed; elsewhere the
 * stacks after them still apply. Their localised forms are left out: they turn the digits of Latin
 * text into glyphs that the PDF's text cannot name, so a copied or searched number went missing.
 */
export const PRINT_FONT_RULES: readonly string[] = [
  "body { font-family: 'Noto Sans CJK SC', -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif; font-feature-settings: 'locl' 0; }",
  "code, kbd, pre, samp { font-family: 'Noto Sans Mono CJK SC', monospace; }",
];

export const STANDALONE_RULES: readonly string[] = [
  "body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif; max-width: 800px; margin: 0 auto; padding: 40px; }",
  'h1 { border-bottom: 1px solid #e5e7eb; padding-bottom: 0.3em; }',
  'pre { background: #1f2937; color: #e5e7eb; padding: 1em; border-radius: 8px; overflow-x: auto; }',
  'code { background: #f3f4f6; padding: 0.2em 0.4em; border-radius: 4px; }',
  'pre code { background: transparent; }',
  'blockquote { border-left: 4px solid #3b82f6; padding-left: 1em; color: #6b7280; font-style: italic; }',
  'table { width: 100%; border-collapse: collapse; }',
  'th, td { border: 1px solid #e5e7eb; padding: 0.5em; text-align: left; }',
  'th { background: #f3f4f6; }',
  'a { color: #3b82f6; }',
  'img { max-width: 100%; border-radius: 8px; }',
];

export const CAPTURE_RULES: readonly string[] = [
  'h1 { font-size: 2.25rem; font-weight: 700; margin-top: 0.5em; margin-bottom: 0.5em; border-bottom: 2px solid #e5e7eb; padding-bottom: 0.3em; }',
  'h2 { font-size: 1.75rem; font-weight: 600; margin-top: 1.5em; margin-bottom: 0.5em; color: #1f2937; }',
  'h3 { font-size: 1.375rem; font-weight: 600; margin-top: 1em; margin-bottom: 0.5em; color: #374151; }',
  'h4 { font-size: 1.125rem; font-weight: 600; margin-top: 1em; margin-bottom: 0.5em; color: #4b5563; }',
  'p { margin: 0.75em 0; line-height: 1.8; }',
  'a { color: #3b82f6; text-decoration: none; }',
  'a:hover { text-decoration: underline; }',
  'ul, ol { padding-left: 1.5em; margin: 0.75em 0; }',
  'li { margin: 0.3em 0; }',
  'blockquote { border-left: 4px solid #3b82f6; padding-left: 1em; color: #6b7280; font-style: italic; }',
  'pre { background: #1f2937; color: #e5e7eb; padding: 1.25em; border-radius: 8px; overflow-x: auto; line-height: 1.6; }',
  "code { background: #f3f4f6; color: #dc2626; padding: 0.2em 0.4em; border-radius: 4px; font-family: 'Consolas', monospace; font-size: 0.9em; }",
  'pre code { background: transparent; color: inherit; padding: 0; }',
  'table { width: 100%; border-collapse: collapse; margin: 1em 0; font-size: 0.95em; }',
  'th, td { border: 1px solid #e5e7eb; padding: 0.75em 1em; text-align: left; }',
  'th { background: #f3f4f6; font-weight: 600; color: #374151; }',
  'img { max-width: 100%; border-radius: 8px; margin: 1em 0; display: block; }',
  'hr { border: none; border-top: 2px solid #e5e7eb; margin: 2em 0; }',
  'strong { font-weight: 700; color: #111827; }',
  'em { font-style: italic; }',
  'del { text-decoration: line-through; color: #9ca3af; }',
];

/**
 * A table column's alignment from its delimiter row (":-:", "--:") arrives as an align attribute,
 * a presentational hint that any style rule overrides; every page above sets its cells to the left,
 * so the columns' own alignment is restated after that.
 */
export const COLUMN_ALIGNMENT_RULES: readonly string[] = [
  "th[align='center'], td[align='center'] { text-align: center; }",
  "th[align='right'], td[align='right'] { text-align: right; }",
];

/**
 * The capture lays the document out inside the window, beneath the window's reset styles (no list
 * markers, headings and quotes without their own size and margins). What a document's structure
 * shows is set again here, as the preview sets it, where the capture rules leave it to the reset.
 */
export const CAPTURE_STRUCTURE_RULES: readonly string[] = [
  'ul { list-style-type: disc; }',
  'ul ul { list-style-type: circle; }',
  'ul ul ul { list-style-type: square; }',
  'ol { list-style-type: decimal; }',
  "li:has(> input[type='checkbox']:first-child) { list-style-type: none; }",
  "li > input[type='checkbox'] { margin: 0 0.4em 0 -1.4em; vertical-align: middle; }",
  'h5 { font-size: 1rem; font-weight: 600; margin-top: 1em; margin-bottom: 0.5em; }',
  'h6 { font-size: 0.9rem; font-weight: 600; margin-top: 1em; margin-bottom: 0.5em; color: #6b7280; }',
  'blockquote { margin: 1em 0; }',
];

/** The page written into the print frame around a rendered Markdown document. */
export function printPage(currentFile: string | null, documentHtml: string): string {
  // The title is the name the tab shows, which may hold "<" or "&".
  const title = escapeHtml((currentFile && displayBaseName(currentFile)) || PRINT_UNTITLED_TITLE);
  const lines = [
    '<!DOCTYPE html>',
    '<html>',
    '<head>',
    '<meta charset="UTF-8">',
    `<title>${title}</title>`,
    `<style>${githubStyle}</style>`,
    `<style>\n${[...PRINT_RULES, ...COLUMN_ALIGNMENT_RULES, ...PRINT_FONT_RULES].join('\n')}\n</style>`,
    '</head>',
    '<body>',
    documentHtml,
    '</body>',
    '</html>',
  ];
  return `\n${lines.join('\n')}\n`;
}

/** A rendered Markdown document as a page that opens on its own, without any script. */
export function standalonePage(documentHtml: string): string {
  return [
    '<!DOCTYPE html>',
    '<html lang="zh-CN">',
    '<head>',
    '<meta charset="UTF-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
    `<title>${STANDALONE_TITLE}</title>`,
    `<style>${githubDarkStyle}</style>`,
    `<style>\n${[...STANDALONE_RULES, ...COLUMN_ALIGNMENT_RULES].join('\n')}\n</style>`,
    '</head>',
    '<body>',
    documentHtml,
    '</body>',
    '</html>',
  ].join('\n');
}

/**
 * The inner HTML of the image capture element. Style elements inside an element still apply to
 * the whole page, so every rule is confined to `scope` (the element's own selector): the window
 * keeps its look while the capture is in the page.
 */
export function captureContent(documentHtml: string, scope: string): string {
  const rules = [...CAPTURE_STRUCTURE_RULES, ...CAPTURE_RULES, ...COLUMN_ALIGNMENT_RULES]
    .map((rule) => scopeCss(rule, scope))
    .join('\n');
  return `\n<style>\n${rules}\n</style>\n<style>${scopeCss(githubDarkStyle, scope)}</style>\n${documentHtml}\n`;
}
