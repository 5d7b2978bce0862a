// The pure half of formatting the selected code: what is selected in the real text, which parser
// fits the fence it sits in, how the result is indented to match the code around it, and the
// plain re-indentation used when the formatter cannot parse the code.

import { displayToRealOffset } from '../offsetMapping';

export type FormatParser = 'babel' | 'html' | 'css';

export interface FormatPlan {
  selected: string;
  before: string;
  after: string;
  /** Put in front of every result line but the first. */
  indent: string;
  parser: FormatParser;
}

/** The parser a fence word chooses; no fence right before the selection means JavaScript. */
export function parserForFence(textBefore: string): FormatParser {
  const fence = /```(\w*)\s*$/.exec(textBefore);
  const word = fence ? fence[1].toLowerCase() : '';
  if (word === 'html' || word === 'xml') return 'html';
  if (word === 'css' || word === 'scss' || word === 'less') return 'css';
  return 'babel';
}

/** Spaces as many as the leading whitespace of the nearest non-blank line above `lineStart`. */
export function indentAbove(text: string, lineStart: number): string {
  const above = text.slice(0, Math.max(0, lineStart - 1)).split('\n');
  if (lineStart === 0) return '';
  for (let i = above.length - 1; i >= 0; i--) {
    if (above[i].trim() !== '') return ' '.repeat(/^\s*/.exec(above[i])![0].length);
  }
  return '';
}

/** The plan for the text area's selection, or null when only whitespace is selected. */
export function planFormat(
  displayValue: string,
  selectionStart: number,
  selectionEnd: number,
  realText: string,
): FormatPlan | null {
  const displayLines = displayValue.split('\n');
  const realLines = realText.split('\n');
  const s = displayToRealOffset(displayLines, realLines, selectionStart);
  const e = Math.max(s, displayToRealOffset(displayLines, realLines, selectionEnd));
  const selected = realText.slice(s, e);
  if (selected.trim() === '') return null;
  const before = realText.slice(0, s);
  const lineStart = before.lastIndexOf('\n') + 1;
  return {
    selected,
    before,
    after: realText.slice(e),
    indent: indentAbove(realText, lineStart),
    parser: parserForFence(before),
  };
}

/** The formatter's output, trimmed, with `indent` in front of every line but the first. */
export function indentResult(formatted: string, indent: string): string {
  return formatted
    .trim()
    .split('\n')
    .map((line, i) => (i === 0 ? line : indent + line))
    .join('\n');
}

/** The fallback: the first line unchanged, later blank lines emptied, the others two spaces in. */
export function basicReindent(selected: string): string {
  return selected
    .split('\n')
    .map((line, i) => (i === 0 ? line : line.trim() === '' ? '' : `  ${line}`))
    .join('\n');
}
