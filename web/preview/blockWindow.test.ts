import { Marked } from 'marked';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BlockRenderer, type BlockConversion } from './blockRenderer';
import { BLOCK_ATTRIBUTE } from './blockWindow';
import { followFragmentLink } from './fragmentLinks';
import { HtmlSanitizer } from './HtmlSanitizer';
import { convertMarkdown } from './MarkdownRenderer';
import { syncScroll } from './ScrollSync';
import { SCROLLER_ATTRIBUTE, WindowedDocument } from './windowedDocument';

// jsdom lays nothing out. The fake layout below stands in for the browser's: the rendered document
// sits at the top of its scroll container, its children are stacked, a spacer is as high as its
// style says and a block is 30 px per element and per picture it holds (on purpose not what the
// window estimates, so that measuring matters).
const VIEWPORT = 600;
const PER_ELEMENT = 30;

function height(element: Element): number {
  if (element.hasAttribute(BLOCK_ATTRIBUTE))
    return (element.children.length + element.querySelectorAll('img').length) * PER_ELEMENT;
  return parseFloat((element as HTMLElement).style.height) || 0;
}

function installLayout(scroller: HTMLElement, container: HTMLElement) {
  let scrollTop = 0;
  Object.defineProperty(scroller, 'clientHeight', { configurable: true, value: VIEWPORT });
  Object.defineProperty(scroller, 'scrollHeight', {
    configurable: true,
    get: () => [...container.children].reduce((sum, child) => sum + height(child), 0),
  });
  Object.defineProperty(scroller, 'scrollTop', {
    configurable: true,
    get: () => scrollTop,
    set: (value: number) => {
      scrollTop = Math.round(Math.min(Math.max(value, 0), Math.max(scroller.scrollHeight - VIEWPORT, 0)));
    },
  });
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    let top = -scrollTop;
    if (this === scroller) top = 0;
    else if (this.parentElement === container) {
      for (let sibling = this.previousElementSibling; sibling; sibling = sibling.previousElementSibling)
        top += height(sibling);
    } else if (this !== container) {
      const block = this.closest(`[${BLOCK_ATTRIBUTE}]`);
      if (block) return block.getBoundingClientRect();
    }
    const own = this === scroller ? VIEWPORT : height(this);
    return { top, bottom: top + own, height: own, left: 0, right: 0, width: 0, x: 0, y: top } as DOMRect;
  });
}

/** A long note: each section a heading, a paragraph and a list, cut into many small blocks. */
function longNote(sections: number): string {
  return Array.from(
    { length: sections },
    (_, i) =>
      `## Section ${i}\n\nParagraph ${i} with *emphasis*.\n\n- item ${i}\n- [to the end](#section-${sections - 1})\n`,
  ).join('\n');
}

const markdown = new Marked({ gfm: true, breaks: true });

function convert(text: string): BlockConversion {
  const renderer = new BlockRenderer(markdown, HtmlSanitizer, () => 0, {
    minPieceChars: 1,
    groupModulus: 3,
    groupMaxChars: 200,
  });
  return renderer.convert(text);
}

let scroller: HTMLElement;
let container: HTMLElement;
let windowed: WindowedDocument;

beforeEach(() => {
  scroller = document.createElement('div');
  scroller.setAttribute(SCROLLER_ATTRIBUTE, '');
  container = document.createElement('div');
  scroller.append(container);
  document.body.append(scroller);
  installLayout(scroller, container);
  windowed = new WindowedDocument(container);
});

afterEach(() => {
  windowed.detach();
  scroller.remove();
  vi.restoreAllMocks();
  delete (Element.prototype as Partial<Element>).scrollIntoView;
});

const shownIndices = () =>
  [...container.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`)].map((element) =>
    Number(element.getAttribute(BLOCK_ATTRIBUTE)),
  );

function scrollTo(top: number) {
  scroller.scrollTop = top;
  windowed.window.update();
}

describe('a long document laid out near the viewport', () => {
  it('lays out only the blocks near the viewport, and scrolling through shows every block as the whole document has it', () => {
    const text = longNote(120);
    const conversion = convert(text);
    expect(conversion.blocks.length).toBeGreaterThan(40);
    expect(conversion.html).toBe(convertMarkdown(text));
    windowed.show(conversion);
    expect(shownIndices().length).toBeLessThan(conversion.blocks.length / 2);

    const seen = new Map<number, string>();
    for (let top = 0; ; top += VIEWPORT / 2) {
      scrollTo(top);
      const shown = shownIndices();
      // The shown blocks are consecutive and cover the viewport.
      expect(shown).toEqual(shown.map((_, k) => shown[0] + k));
      for (const element of container.querySelectorAll<HTMLElement>(`[${BLOCK_ATTRIBUTE}]`))
        seen.set(Number(element.getAttribute(BLOCK_ATTRIBUTE)), element.innerHTML);
      if (scroller.scrollTop < top) break;
    }
    expect([...seen.keys()].sort((a, b) => a - b)).toEqual(conversion.blocks.map((_, i) => i));
    const whole = document.createElement('div');
    whole.innerHTML = conversion.html;
    const joined = document.createElement('div');
    joined.innerHTML = [...seen.entries()]
      .sort(([a], [b]) => a - b)
      .map(([, html]) => html)
      .join('');
    expect(joined.textContent).toBe(whole.textContent);
    expect(joined.innerHTML).toBe(whole.innerHTML);
  });

  it('shows pictures that load only near the view, with their sources and texts as converted', () => {
    windowed.show(convert('![a](pics/a.png)\n![b <c>](data:image/png;base64,AA==)\n'));
    const pictures = [...container.querySelectorAll('img')];
    expect(pictures.map((p) => [p.getAttribute('src'), p.alt, p.getAttribute('loading')])).toEqual([
      ['pics/a.png', 'a', 'lazy'],
      ['data:image/png;base64,AA==', 'b <c>', 'lazy'],
    ]);
  });

  it('keeps the heights it measured: once every block was shown the spacers are exact', () => {
    const conversion = convert(longNote(80));
    windowed.show(conversion);
    for (let top = 0; top <= scroller.scrollHeight; top += VIEWPORT / 2) scrollTo(top);
    scrollTo(0);
    const exact = conversion.blocks.reduce((sum, html) => {
      const probe = document.createElement('div');
      probe.innerHTML = html;
      return sum + probe.children.length * PER_ELEMENT;
    }, 0);
    expect(scroller.scrollHeight).toBe(exact);
  });

  it('keeps what is on screen in place when blocks above turn out other than estimated', () => {
    const conversion = convert(longNote(120));
    windowed.show(conversion);
    // Jump far down: everything above is estimated; the blocks laid out above the viewport are
    // then measured, and the content at the viewport's top must not move.
    scroller.scrollTop = 5000;
    windowed.window.update();
    const atTop = () => {
      const viewportTop = 0;
      return [...container.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`)].find(
        (element) => element.getBoundingClientRect().bottom > viewportTop,
      );
    };
    const anchor = atTop()!;
    const offset = -anchor.getBoundingClientRect().top;
    windowed.window.update();
    expect(atTop()).toBe(anchor);
    expect(-anchor.getBoundingClientRect().top).toBeCloseTo(offset, 0);
  });

  it('follows an edit: only the changed block is replaced, the others keep their elements', () => {
    const text = longNote(60);
    windowed.show(convert(text));
    const before = [...container.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`)];
    windowed.show(convert(text.replace('Paragraph 1 with', 'Paragraph one, edited, with')));
    const after = [...container.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`)];
    expect(container.textContent).toContain('Paragraph one, edited, with');
    const kept = after.filter((element) => before.includes(element));
    expect(kept.length).toBeGreaterThanOrEqual(after.length - 2);
  });
});

describe('a paragraph of thousands of pictures', () => {
  const PICTURES = 3_000;
  const text = Array.from({ length: PICTURES }, (_, i) => `![i${i}](pics/img${i}.png)\n`).join('');
  const shownPictures = () => [...container.querySelectorAll('img')].map((picture) => picture.alt);

  it('is laid out a piece at a time near the viewport, and the pieces scrolled through are the paragraph', () => {
    const conversion = convert(text);
    expect(conversion.blocks).toHaveLength(1);
    windowed.show(conversion);
    expect(shownPictures().length).toBeGreaterThan(0);
    expect(shownPictures().length).toBeLessThan(PICTURES / 10);

    const seen = new Map<number, string>();
    for (let top = 0; ; top += VIEWPORT) {
      scrollTo(top);
      for (const element of container.querySelectorAll<HTMLElement>(`[${BLOCK_ATTRIBUTE}]`))
        seen.set(Number(element.getAttribute(BLOCK_ATTRIBUTE)), element.innerHTML);
      if (scroller.scrollTop < top) break;
    }
    const pieces = [...seen.entries()].sort(([a], [b]) => a - b).map(([, html]) => html);
    const all = document.createElement('div');
    all.innerHTML = pieces.join('');
    expect([...all.querySelectorAll('img')].map((picture) => picture.alt)).toEqual(
      Array.from({ length: PICTURES }, (_, i) => `i${i}`),
    );
    expect(all.querySelectorAll('p').length).toBe(pieces.length);
  });

  it('keeps the editor and the preview on the same picture', () => {
    windowed.show(convert(text));
    const editor = document.createElement('div');
    Object.defineProperty(editor, 'scrollHeight', { value: (PICTURES + 3) * 20 });
    Object.defineProperty(editor, 'clientHeight', { value: VIEWPORT });
    editor.scrollTop = 2_000 * 20;
    syncScroll(editor, scroller);
    windowed.window.update();
    const topPiece = [...container.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`)].find(
      (element) => element.getBoundingClientRect().bottom > 0,
    )!;
    const numbers = [...topPiece.querySelectorAll('img')].map((picture) => Number(picture.alt.slice(1)));
    // The piece at the top shows the picture (or ends the line before it, a line break at its top).
    expect(Math.min(...numbers) - 1).toBeLessThanOrEqual(2_000);
    expect(Math.max(...numbers)).toBeGreaterThanOrEqual(2_000);

    editor.scrollTop = 0;
    syncScroll(scroller, editor);
    expect(Math.abs(editor.scrollTop / 20 - 2_000)).toBeLessThan(2);
  });
});

describe('scroll synchronisation with a document laid out near the viewport', () => {
  /** The editor: a fixed-height row per line and two spare rows, as the editor pane draws it. */
  function editorFor(text: string, scrollTop: number): HTMLElement {
    const rows = text.split('\n').length + 2;
    const editor = document.createElement('div');
    Object.defineProperty(editor, 'scrollHeight', { value: rows * 20 });
    Object.defineProperty(editor, 'clientHeight', { value: VIEWPORT });
    editor.scrollTop = scrollTop;
    return editor;
  }

  it.each([
    ['a section not laid out yet', 'Section 90'],
    ['a section near the top', 'Section 3'],
  ])('brings %s to the top of the preview when the editor shows its line', (_name, heading) => {
    const text = longNote(120);
    windowed.show(convert(text));
    const line = text.split('\n').findIndex((l) => l === `## ${heading}`);
    const editor = editorFor(text, line * 20);
    syncScroll(editor, scroller);
    windowed.window.update();
    // After measuring, the view is kept on the same content; the heading's block is at the top.
    const topBlock = [...container.querySelectorAll(`[${BLOCK_ATTRIBUTE}]`)].find(
      (element) => element.getBoundingClientRect().bottom > 0,
    )!;
    expect(topBlock.textContent).toContain(heading);
  });

  it('maps the preview back to the line its top shows', () => {
    const text = longNote(120);
    windowed.show(convert(text));
    const editor = editorFor(text, 0);
    const line = text.split('\n').findIndex((l) => l === '## Section 70');
    editor.scrollTop = line * 20;
    syncScroll(editor, scroller);
    editor.scrollTop = 0;
    syncScroll(scroller, editor);
    // Within the block that holds the line: blocks are a few lines long here.
    expect(Math.abs(editor.scrollTop / 20 - line)).toBeLessThan(8);
  });
});

describe('fragment links in a document laid out near the viewport', () => {
  it('lays out and scrolls to a heading far below, and to an id before a heading of the same name', () => {
    const text = `${longNote(120)}\n<div id="section-5">raw target</div>\n`;
    windowed.show(convert(text));
    const scrolled: string[] = [];
    Element.prototype.scrollIntoView = vi.fn(function (this: Element) {
      scrolled.push(this.textContent ?? '');
    });
    container.addEventListener('click', (event) => followFragmentLink(event, container, windowed.window));
    // A link in the first block, as the note's own table of contents would be.
    const click = (href: string) => {
      const link = document.createElement('a');
      link.setAttribute('href', href);
      container.querySelector(`[${BLOCK_ATTRIBUTE}]`)!.append(link);
      const event = new MouseEvent('click', { bubbles: true, cancelable: true });
      link.dispatchEvent(event);
      link.remove();
      return event.defaultPrevented;
    };
    expect(container.textContent).not.toContain('Section 119');
    expect(click('#section-119')).toBe(true);
    expect(scrolled).toEqual(['Section 119']);
    expect(container.textContent).toContain('Section 119');
    expect(click('#section-5')).toBe(true);
    expect(scrolled).toEqual(['Section 119', 'raw target']);
    expect(click('#nowhere')).toBe(true);
    expect(scrolled).toHaveLength(2);
  });
});
