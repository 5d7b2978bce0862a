// The syntax check: a line-by-line look for Markdown that renders as something the author did
// not mean (an empty list item or quote, a link without text, an image without description).
// Fences are not tracked; lines inside code blocks are examined like any other.

export type SyntaxIssueType = 'list' | 'quote' | 'link' | 'image';

export interface SyntaxIssue {
  /** 1-based. */
  line: number;
  type: SyntaxIssueType;
  message: string;
}

const STAR_ITEM = /^\s*\*\s/;
const STAR_ITEM_EMPTY = /^\s*\*\s*$/;
const QUOTE = /^\s*>\s/;
const QUOTE_WITH_TEXT = /^\s*>\s+\S/;
const LINK = /\[([^\]]*)\]\(([^)]*)\)/g;
const IMAGE = /!\[([^\]]*)\]\(([^)]*)\)/g;

function checkLine(text: string, line: number, out: SyntaxIssue[]): void {
  if (STAR_ITEM.test(text) && STAR_ITEM_EMPTY.test(text)) {
    out.push({ line, type: 'list', message: '列表项后缺少内容' });
  }
  if (QUOTE.test(text) && !QUOTE_WITH_TEXT.test(text)) {
    out.push({ line, type: 'quote', message: '引用后缺少内容' });
  }
  // Most lines hold neither pattern's opening; skip the scans for them.
  if (!text.includes('](')) return;
  for (const match of text.matchAll(LINK)) {
    if (match[0].startsWith('[]')) out.push({ line, type: 'link', message: '链接缺少文本' });
  }
  for (const match of text.matchAll(IMAGE)) {
    if (match[0].startsWith('![](')) out.push({ line, type: 'image', message: '图片缺少描述' });
  }
}

export function validateMarkdownText(content: string): SyntaxIssue[] {
  const issues: SyntaxIssue[] = [];
  const lines = content.split('\n');
  for (let i = 0; i < lines.length; i++) checkLine(lines[i], i + 1, issues);
  return issues;
}
