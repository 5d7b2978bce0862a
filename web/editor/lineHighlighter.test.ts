import { describe, expect, it } from 'vitest';
import { displayLine } from './imageRef';
import { HIGHLIGHT_LIMIT, LineHighlighter } from './lineHighlighter';

const IMAGE = '![a](data:image/png;base64,AAAA)';

/** The characters a browser shows for a fragment of HTML. */
function visibleText(html: string): string {
  const box = document.createElement('div');
  box.innerHTML = html;
  return box.textContent ?? '';
}

describe('LineHighlighter', () => {
  const cases: Array<[string, string]> = [
    ['# x', '<span class="md-heading md-h1"># </span>x'],
    ['##   Title', '<span class="md-heading md-h2">##   </span>Title'],
    ['###### six', '<span class="md-heading md-h6">###### </span>six'],
    ['####### seven', '####### seven'],
    ['#nospace', '#nospace'],
    ['    - item', '<span class="md-code-content">    - item</span>'],
    ['```js', '<span class="md-code-block">```js</span>'],
    ['> said **so**', '<span class="md-quote">&gt; </span>said <span class="md-bold">**so**</span>'],
    ['- - -', '<span class="md-list-mark">- </span>- -'],
    ['* * *', '<span class="md-list-mark">* </span><span class="md-italic">* *</span>'],
    ['  + deep', '<span class="md-list-mark">  + </span>deep'],
    ['12. item', '<span class="md-list-mark">12. </span>item'],
    ['---', '<span class="md-hr">---</span>'],
    ['***', '<span class="md-hr">***</span>'],
    ['___', '<span class="md-hr">___</span>'],
    ['snake_case_name', 'snake<span class="md-italic">_case_</span>name'],
    ['__b__', '<span class="md-bold">__b__</span>'],
    ['a _i_ b', 'a <span class="md-italic">_i_</span> b'],
    ['**b** *i*', '<span class="md-bold">**b**</span> <span class="md-italic">*i*</span>'],
    ['`a*b*c`', '<span class="md-inline-code">`a<span class="md-italic">*b*</span>c`</span>'],
    ['see [site](http://x.y)', 'see <span class="md-link">[site](http://x.y)</span>'],
    ['<b>x</b>', '&lt;b&gt;x&lt;/b&gt;'],
    ['a\u00a0b & "q" \'s\'', 'a&nbsp;b &amp; "q" \'s\''],
    // Lines come as the text area shows them: pictures are fold texts, marked where they stand.
    [displayLine(IMAGE), '<span class="md-image-ref">[图片: a]</span>'],
    [displayLine('![<i>](img/x.png)'), '<span class="md-image-ref">[图片: &lt;i&gt;]</span>'],
    [
      displayLine('- see ![a](x.png) *here*'),
      '<span class="md-list-mark">- </span>see <span class="md-image-ref">[图片: a]</span> <span class="md-italic">*here*</span>',
    ],
    // Not folded by the text area (no closing parenthesis), so drawn as the characters it has.
    ['![a](data:image/png;base64,AAAA', '![a](data:image/png;base64,AAAA'],
    ['', ''],
  ];

  it.each(cases)('draws %j', (line, html) => {
    expect(new LineHighlighter().highlight(line)).toBe(html);
  });

  it('keeps every character of a line where the text area has it', () => {
    const highlighter = new LineHighlighter();
    // Later inline rules also run over the spans of earlier ones; the spans may then nest oddly,
    // but no character is added or lost.
    const tangled = ['__b__ and _i_', '`x*y` and *z*', '*a `b* c`', '[a](b) **[c](d)**', '# **a** _b_ `c`'];
    for (const line of tangled) expect(visibleText(highlighter.highlight(line))).toBe(line);
    for (const [line] of cases) {
      expect(visibleText(highlighter.highlight(line))).toBe(line);
    }
  });

  it.each<[string, string]>([
    ['emphasis', '*a'.repeat(HIGHLIGHT_LIMIT)],
    ['a heading', '# ' + 'x **y** '.repeat(HIGHLIGHT_LIMIT)],
    ['markup to escape', '<b>&'.repeat(HIGHLIGHT_LIMIT)],
    ['a surrogate pair on the limit', 'a'.repeat(HIGHLIGHT_LIMIT - 1) + '😀*b*'],
    ['a list item', '- ' + '*i* '.repeat(HIGHLIGHT_LIMIT)],
  ])('highlights a line of %s only up to the limit and keeps every character', (_name, line) => {
    const highlighter = new LineHighlighter();
    const html = highlighter.highlight(line);
    expect(visibleText(html)).toBe(line);
    const box = document.createElement('div');
    box.innerHTML = html;
    // No mark starts past the limit.
    let before = 0;
    for (const node of Array.from(box.childNodes)) {
      if (node.nodeType === Node.ELEMENT_NODE) expect(before).toBeLessThan(HIGHLIGHT_LIMIT);
      before += node.textContent?.length ?? 0;
    }
    // A line that long is a new string on every key: it is not kept.
    expect(highlighter.lineCache.size).toBe(0);
  });

  it.each<[string, string]>([
    ['md-code-block', '```' + '*x* '.repeat(HIGHLIGHT_LIMIT)],
    ['md-code-content', '    ' + '<a> '.repeat(HIGHLIGHT_LIMIT)],
    ['md-hr', '-'.repeat(HIGHLIGHT_LIMIT * 2)],
  ])('draws a long line of a whole-line kind as one %s span', (className, line) => {
    const box = document.createElement('div');
    box.innerHTML = new LineHighlighter().highlight(line);
    expect(box.childNodes).toHaveLength(1);
    expect((box.firstChild as HTMLElement).className).toBe(className);
    expect(box.textContent).toBe(line);
  });

  it('highlights a line of exactly the limit in full', () => {
    const line = 'x'.repeat(HIGHLIGHT_LIMIT - 3) + '*i*';
    expect(new LineHighlighter().highlight(line)).toMatch(/<span class="md-italic">\*i\*<\/span>$/);
  });

  it('classifies each line alone: a heading between fence lines is a heading', () => {
    const highlighter = new LineHighlighter();
    const drawn = ['```', '# x', '```'].map((line) => highlighter.highlight(line));
    expect(drawn[0]).toContain('md-code-block');
    expect(drawn[1]).toContain('md-heading md-h1');
    expect(drawn[2]).toContain('md-code-block');
  });

  it('evicts the line and inline caches by insertion order, 100 at a time above 500', () => {
    const highlighter = new LineHighlighter();
    highlighter.highlight('line 0');
    for (let i = 1; i <= 500; i++) {
      highlighter.highlight(`line ${i}`);
      highlighter.highlight('line 0'); // a hit does not make an entry younger
    }
    expect(highlighter.lineCache.size).toBe(501);
    highlighter.highlight('line 501');
    expect(highlighter.lineCache.size).toBe(402);
    expect(highlighter.lineCache.keys()[0]).toBe('line 100');
    expect(highlighter.lineCache.get('line 0')).toBeUndefined();
    expect(highlighter.inlineCache.size).toBe(402);
    expect(highlighter.inlineCache.keys()[0]).toBe('line 100');
  });

  it('empties the escape cache when it holds more than 1,000 texts', () => {
    const highlighter = new LineHighlighter();
    for (let i = 0; i <= 1000; i++) highlighter.escape(`t${i}`);
    expect(highlighter.escapeCache.size).toBe(1001);
    expect(highlighter.escape('t0')).toBe('t0');
    expect(highlighter.escapeCache.size).toBe(1001);
    highlighter.escape('new');
    expect(highlighter.escapeCache.keys()).toEqual(['new']);
  });
});
