import { describe, expect, it } from 'vitest';
import { MarkdownRenderer } from '../preview/MarkdownRenderer';
import githubStyle from 'highlight.js/styles/github.css?raw';
import githubDarkStyle from 'highlight.js/styles/github-dark.css?raw';
import printNote from '../../tests/host/fixtures/print-note.md?raw';
import printedPage from '../../tests/host/fixtures/print-page.html?raw';
import {
  CAPTURE_RULES,
  CAPTURE_STRUCTURE_RULES,
  COLUMN_ALIGNMENT_RULES,
  PRINT_FONT_RULES,
  PRINT_RULES,
  STANDALONE_RULES,
  captureContent,
  printPage,
  standalonePage,
} from './pageTemplates';

const parse = (html: string) => new DOMParser().parseFromString(html, 'text/html');

describe('print page', () => {
  it("wraps the document in a page titled by the file's base name, with the light code style and the print rules", () => {
    const page = printPage('/home/u/plan.md', '<h1>Plan</h1>');
    expect(page.startsWith('\n<!DOCTYPE html>\n<html>\n<head>\n<meta charset="UTF-8">\n')).toBe(true);
    expect(page.endsWith('\n<body>\n<h1>Plan</h1>\n</body>\n</html>\n')).toBe(true);
    const doc = parse(page);
    expect(doc.title).toBe('plan.md');
    const styles = [...doc.querySelectorAll('style')].map((style) => style.textContent);
    expect(styles).toEqual([
      githubStyle,
      `\n${[...PRINT_RULES, ...COLUMN_ALIGNMENT_RULES, ...PRINT_FONT_RULES].join('\n')}\n`,
    ]);
  });

  // The host's print test prints this page through the print dialog and measures the PDF. After a
  // deliberate change of the print page or the converter, write the new page into the fixture.
  it('is what the print test prints for its 5 KB note', () => {
    expect(printPage('print-note.md', MarkdownRenderer(printNote))).toBe(printedPage);
  });

  it.each([
    [null, 'Markdown文档'],
    ['', 'Markdown文档'],
    ['a<\\title><script>alert(1)<\\script>.md', 'a<\\title><script>alert(1)<\\script>.md'],
    ['/notes/<style>x<\\style>.md', '<style>x<\\style>.md'],
    ['/notes/caf\u0000e9.md', 'caf\uFFFD.md'],
  ])('title of %j is the text %j and never markup', (file, title) => {
    const doc = parse(printPage(file, ''));
    expect(doc.title).toBe(title);
    expect(doc.querySelector('script')).toBeNull();
  });
});

describe('standalone page', () => {
  it('is the fixed page around the document, with the dark code style, and carries no script', () => {
    const page = standalonePage('<p>x</p>');
    const lines = page.split('\n');
    expect(lines.slice(0, 6)).toEqual([
      '<!DOCTYPE html>',
      '<html lang="zh-CN">',
      '<head>',
      '<meta charset="UTF-8">',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
      '<title>Markdown Export</title>',
    ]);
    expect(lines.slice(-5)).toEqual(['</head>', '<body>', '<p>x</p>', '</body>', '</html>']);
    const doc = parse(page);
    expect([...doc.querySelectorAll('style')].map((style) => style.textContent)).toEqual([
      githubDarkStyle,
      `\n${[...STANDALONE_RULES, ...COLUMN_ALIGNMENT_RULES].join('\n')}\n`,
    ]);
    expect(page).not.toMatch(/<script/i);
  });
});

describe('capture content', () => {
  it('holds the capture rules and the dark code style, each confined to the capture element', () => {
    const content = captureContent('<h1>T</h1>', '#cap');
    const holder = document.createElement('div');
    holder.innerHTML = content;
    const [rules, code] = [...holder.querySelectorAll('style')].map((style) => style.textContent ?? '');
    expect(rules.split('\n').filter(Boolean)).toHaveLength(
      CAPTURE_STRUCTURE_RULES.length + CAPTURE_RULES.length + COLUMN_ALIGNMENT_RULES.length,
    );
    expect(rules).toContain('#cap h1 { font-size: 2.25rem;');
    expect(rules).toContain('#cap th, #cap td {');
    expect(code).toContain('#cap .hljs {');
    // Every selector of both sheets starts at the capture element.
    for (const selector of [...rules.matchAll(/([^{}]+)\{/g), ...code.matchAll(/([^{}]+)\{/g)]
      .flatMap((match) => match[1].split(','))
      .map((s) => s.trim())
      .filter(Boolean)) {
      expect(selector.startsWith('#cap')).toBe(true);
    }
    expect(holder.querySelector('h1')?.textContent).toBe('T');
    expect(content.startsWith('\n<style>\n')).toBe(true);
    expect(content.endsWith('<h1>T</h1>\n')).toBe(true);
  });
});
