import { afterEach, describe, expect, it, vi } from 'vitest';
import { followFragmentLink, headingSlug } from './fragmentLinks';
import { convertMarkdown } from './MarkdownRenderer';

const NOTE = [
  '[to two](#two-words) [to raw](#raw-target) [to 中文](#中文-标题) [encoded](#%E4%B8%AD%E6%96%87-%E6%A0%87%E9%A2%98)',
  '[missing](#nowhere) [empty](#) [web](https://example.com/#two-words) [file](other.md#two-words)',
  '# First',
  '## Two Words!',
  '<div id="raw-target">raw</div>',
  '### 中文 标题',
].join('\n\n');

function clickLink(text: string) {
  const container = document.createElement('div');
  container.innerHTML = convertMarkdown(NOTE);
  document.body.append(container);
  const scrolled: Element[] = [];
  Element.prototype.scrollIntoView = vi.fn(function (this: Element) {
    scrolled.push(this);
  });
  container.addEventListener('click', (event) => followFragmentLink(event, container));
  const link = [...container.querySelectorAll('a')].find((a) => a.textContent === text)!;
  const event = new MouseEvent('click', { bubbles: true, cancelable: true });
  link.dispatchEvent(event);
  container.remove();
  return { prevented: event.defaultPrevented, scrolled: scrolled.map((element) => element.textContent) };
}

afterEach(() => {
  delete (Element.prototype as Partial<Element>).scrollIntoView;
});

describe('links inside the rendered document', () => {
  it.each([
    ['to two', true, ['Two Words!']],
    ['to raw', true, ['raw']],
    ['to 中文', true, ['中文 标题']],
    ['encoded', true, ['中文 标题']],
    ['missing', true, []],
    ['empty', true, []],
    ['web', false, []],
    ['file', false, []],
  ])('"%s": default prevented %s, scrolled to %j', (text, prevented, scrolled) => {
    expect(clickLink(text)).toEqual({ prevented, scrolled });
  });

  it.each([
    ['Two Words!', 'two-words'],
    ['  Mixed  CASE_x ', 'mixed--case_x'],
    ['中文 标题', '中文-标题'],
    ['a.b/c', 'abc'],
  ])('the slug of heading %j is %j', (text, slug) => {
    expect(headingSlug(text)).toBe(slug);
  });
});
