import { describe, expect, it } from 'vitest';
import { HtmlSanitizer } from './HtmlSanitizer';
import { convertMarkdown } from './MarkdownRenderer';

function dom(html: string): HTMLElement {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host;
}

describe('addresses', () => {
  it.each([
    ['[x](javascript:alert(1))', null],
    ['<a href="JaVaScRiPt:alert(1)">x</a>', null],
    ['<a href="&#106;avascript:alert(1)">x</a>', null],
    ['<a href=" javascript:alert(1)">x</a>', null],
    ['[x](sms:+100)', null],
    ['[x](matrix:r/room:example.org)', null],
    ['<a href="data:text/html,<script>alert(1)</script>">x</a>', null],
    ['<a href="vbscript:msgbox(1)">x</a>', null],
    ['[x](https://example.com/a?b=c)', 'https://example.com/a?b=c'],
    ['[x](mailto:a@example.com)', 'mailto:a@example.com'],
    ['[x](tel:+100)', 'tel:+100'],
    ['[x](./notes/other.md)', './notes/other.md'],
    ['[x](#section)', '#section'],
  ])('%s keeps href %s and stays a link', (markdown, href) => {
    const link = dom(convertMarkdown(markdown)).querySelector('a');
    expect(link).not.toBeNull();
    expect(link!.getAttribute('href')).toBe(href);
    expect(link!.textContent).toBe('x');
  });

  it.each([
    ['![a](data:image/png;base64,AAAA)', 'data:image/png;base64,AAAA'],
    ['![a](https://example.com/x.png)', 'https://example.com/x.png'],
    ['![a](img/x.png)', 'img/x.png'],
    ['<img src="javascript:alert(1)">', null],
  ])('image %s keeps src %s', (markdown, src) => {
    const img = dom(convertMarkdown(markdown)).querySelector('img');
    expect(img).not.toBeNull();
    expect(img!.getAttribute('src')).toBe(src);
  });
});

describe('elements and attributes', () => {
  it.each([
    ['<script>window.pwned = 1</script>', 'script'],
    ['<style>body { display: none }</style>', 'style'],
    ['<svg><script>window.pwned = 1</script></svg>', 'svg'],
    ['<iframe src="https://example.com"></iframe>', 'iframe'],
    ['<object data="x.swf"></object>', 'object'],
  ])('%s disappears with its content', (html, tag) => {
    const out = HtmlSanitizer(`<p>before</p>${html}<p>after</p>`);
    expect(dom(out).querySelector(tag)).toBeNull();
    expect(out).not.toMatch(/pwned|display: none/);
    expect(dom(out).textContent).toBe('beforeafter');
  });

  it.each([
    ['<del>gone</del>', 'del', 'gone'],
    ['<form><button>go</button></form>', 'form', 'go'],
    ['<font color="red">red</font>', 'font', 'red'],
  ])('%s outside the list leaves only its text', (html, tag, text) => {
    const root = dom(HtmlSanitizer(html));
    expect(root.querySelector(tag)).toBeNull();
    expect(root.textContent).toBe(text);
  });

  it('drops event handlers and style attributes but keeps the listed, data- and aria- attributes', () => {
    const root = dom(
      HtmlSanitizer(
        '<div id="a" class="c" data-line="3" data-x="y" aria-label="l" onclick="f()" style="color:red">' +
          '<img src="x.png" alt="t" title="t" onerror="f()">' +
          '<a href="https://example.com" target="_blank" rel="opener">l</a>' +
          '<ol start="5"><li>i</li></ol></div>',
      ),
    );
    const div = root.querySelector('div')!;
    expect(div.getAttributeNames().sort()).toEqual(['aria-label', 'class', 'data-line', 'data-x', 'id']);
    expect(root.querySelector('img')!.getAttributeNames().sort()).toEqual(['alt', 'src', 'title']);
    expect(root.querySelector('a')!.getAttributeNames().sort()).toEqual(['href', 'target']);
    expect(root.querySelector('ol')!.getAttribute('start')).toBe('5');
  });

  it.each([
    ['a task check box', '<input type="checkbox" checked disabled>', true],
    ['an open task without its disabled flag', '<input type="checkbox">', false],
    ['a text field', '<input type="text" value="x" name="q">', false],
    ['a hidden field with a handler', '<input type="hidden" onfocus="f()" checked>', true],
  ])('keeps %s only as a disabled check box', (_, html, checked) => {
    const input = dom(HtmlSanitizer(html)).querySelector('input')!;
    expect(input.getAttributeNames().sort()).toEqual(
      checked ? ['checked', 'disabled', 'type'] : ['disabled', 'type'],
    );
    expect(input.type).toBe('checkbox');
  });

  it('keeps the alignment of table cells and the start of ordered lists from Markdown', () => {
    const root = dom(
      convertMarkdown('3. c\n4. d\n\n| l | c | r |\n|:--|:-:|--:|\n| 1 | 2 | 3 |\n\n- [x] done\n- [ ] open'),
    );
    expect(root.querySelector('ol')!.getAttribute('start')).toBe('3');
    expect([...root.querySelectorAll('td')].map((td) => td.getAttribute('align'))).toEqual([
      'left',
      'center',
      'right',
    ]);
    expect([...root.querySelectorAll('input')].map((i) => [i.checked, i.disabled])).toEqual([
      [true, true],
      [false, true],
    ]);
  });

  it('cleans an attribute smuggled through a fence language', () => {
    const root = dom(convertMarkdown('```js"onmouseover="alert(1)\nx\n```'));
    expect(root.querySelector('code')!.getAttributeNames()).toEqual(['class']);
  });
});
