import { beforeAll, describe, expect, it } from 'vitest';
import previewCss from './previewContent.css?raw';
import { convertMarkdown } from './MarkdownRenderer';

// The page's base reset (Tailwind's preflight) lies beneath the preview's rules; these are the
// parts of it that hid list markers and flattened headings (the list rule in its long form,
// which the test DOM's style computation understands).
const BASE_RESET = `
ol, ul, menu { list-style-type: none; margin: 0; padding: 0; }
h1, h2, h3, h4, h5, h6 { font-size: inherit; font-weight: inherit; }
`;

beforeAll(() => {
  const style = document.createElement('style');
  style.textContent = BASE_RESET + previewCss;
  document.head.append(style);
});

/** The document as a view shows it; `dark`: inside a column that carries the dark scheme's class. */
function show(markdown: string, { dark = false } = {}): HTMLElement {
  const root = document.createElement('div');
  root.className = 'preview-content';
  root.innerHTML = convertMarkdown(markdown);
  const column = document.createElement('div');
  if (dark) column.className = 'dark';
  column.append(root);
  document.body.replaceChildren(column);
  return root;
}

const style = (el: Element | null) => getComputedStyle(el!);

describe('what the preview shows of a document', () => {
  it.each([
    ['- a\n- b', 'ul', 'disc'],
    ['- a\n  - b', 'ul ul', 'circle'],
    ['1. a\n2. b', 'ol', 'decimal'],
  ])('list %j shows its markers', (markdown, selector, marker) => {
    expect(style(show(markdown).querySelector(selector)).listStyleType).toBe(marker);
  });

  it('numbers an ordered list from its start', () => {
    const list = show('5. fifth\n6. sixth').querySelector('ol')!;
    expect(list.start).toBe(5);
    expect(style(list).listStyleType).toBe('decimal');
  });

  it('shows task items with their state in disabled check boxes', () => {
    const boxes = [...show('- [x] done\n- [ ] open').querySelectorAll('input')];
    expect(boxes.map((b) => [b.type, b.checked, b.disabled])).toEqual([
      ['checkbox', true, true],
      ['checkbox', false, true],
    ]);
  });

  it('sets h4 to h6 apart from body text and from each other', () => {
    const root = show('#### four\n\n##### five\n\n###### six\n\nbody');
    const sizes = ['h4', 'h5', 'h6'].map((tag) => style(root.querySelector(tag)).fontSize);
    const weights = ['h4', 'h5', 'h6'].map((tag) => style(root.querySelector(tag)).fontWeight);
    expect(sizes).toEqual(['1.1em', '1em', '0.9em']);
    expect(weights).toEqual(['600', '600', '600']);
    expect(style(root.querySelector('h6')).color).not.toBe(style(root.querySelector('p')).color);
  });

  it('aligns table cells as the delimiter row says', () => {
    const root = show('| l | c | r | n |\n|:--|:-:|--:|---|\n| 1 | 2 | 3 | 4 |');
    const aligns = [...root.querySelectorAll('td')].map((td) => style(td).textAlign);
    expect(aligns).toEqual(['left', 'center', 'right', 'left']);
    const heads = [...root.querySelectorAll('th')].map((th) => style(th).textAlign);
    expect(heads).toEqual(['left', 'center', 'right', 'left']);
  });
});

describe('the document in the dark scheme', () => {
  const DOCUMENT = '# Title\n\n> quoted\n\n`inline` and\n\n```\nblock\n```\n\n| h |\n|---|\n| d |\n\n---';
  const colours = (root: HTMLElement) => ({
    rule: style(root.querySelector('h1')).borderBottomColor,
    cell: style(root.querySelector('td')).borderTopColor,
    quote: style(root.querySelector('blockquote')).color,
    inlineCode: style(root.querySelector('p > code')).backgroundColor,
    blockCode: style(root.querySelector('pre > code')).backgroundColor,
    head: style(root.querySelector('th')).backgroundColor,
  });

  it.each([
    [false, '#e5e7eb', '#6b7280', '#f3f4f6'],
    [true, '#374151', '#9ca3af', '#374151'],
  ])("dark %s: rules, quotes and code take the scheme's colours", (dark, line, quote, fill) => {
    const rgb = (hex: string) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
    expect(colours(show(DOCUMENT, { dark }))).toEqual({
      rule: rgb(line),
      cell: rgb(line),
      quote: rgb(quote),
      inlineCode: rgb(fill),
      blockCode: 'rgba(0, 0, 0, 0)',
      head: rgb(fill),
    });
  });
});
