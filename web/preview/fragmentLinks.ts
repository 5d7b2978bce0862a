import type { BlockWindow } from './blockWindow';

// A link inside the rendered document that points into the document itself ("#part") scrolls
// the view to its target; the page never navigates for it. Every other link is left to the host,
// which refuses to navigate the window and hands web and mail addresses to the desktop.

/** The heading slug a note's own table of contents links to: "## Two Words" is "#two-words". */
export function headingSlug(text: string): string {
  return text
    .trim()
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s_-]/gu, '')
    .replace(/\s/g, '-');
}

function decoded(fragment: string): string {
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}

/**
 * The element a fragment link names inside `container`: one with that id, else the first
 * heading whose slug it is (headings carry no id of their own). Null when there is none.
 */
export function fragmentTarget(container: Element, href: string): Element | null {
  const name = decoded(href.slice(1));
  if (name === '') return null;
  return elementWithId(container, name) ?? headingNamed(container, name);
}

function elementWithId(container: Element, name: string): Element | null {
  for (const element of container.querySelectorAll('[id]')) if (element.id === name) return element;
  return null;
}

function headingNamed(container: Element, name: string): Element | null {
  for (const heading of container.querySelectorAll('h1, h2, h3, h4, h5, h6'))
    if (headingSlug(heading.textContent ?? '') === name.toLowerCase()) return heading;
  return null;
}

/**
 * The target of a fragment link in a document laid out only in part: searched in the HTML of all
 * its blocks, in the order the whole document is searched (any element with the id first, then
 * headings), and laid out so that it can be scrolled to. Each block is parsed into a document of
 * its own that loads nothing, and only until the target is found.
 */
function windowedTarget(blocks: BlockWindow, href: string): Element | null {
  const name = decoded(href.slice(1));
  if (name === '') return null;
  const scratch = document.implementation.createHTMLDocument('').body;
  const parsed = (index: number) => {
    scratch.innerHTML = blocks.blockHtml[index];
    return scratch;
  };
  const find = (
    inBlock: (container: Element, name: string) => Element | null,
    mayHold: (html: string) => boolean,
  ) => {
    for (let i = 0; i < blocks.count; i++) {
      if (!mayHold(blocks.blockHtml[i]) || !inBlock(parsed(i), name)) continue;
      const shown = blocks.reveal(i);
      return shown ? inBlock(shown, name) : null;
    }
    return undefined;
  };
  const byId = find(elementWithId, (html) => html.includes(' id='));
  if (byId !== undefined) return byId;
  return find(headingNamed, (html) => /<h[1-6][\s>]/.test(html)) ?? null;
}

/**
 * Click handler of a rendered document: a fragment link scrolls to its target (when there is
 * one) and never navigates; other clicks keep their default. `blocks` is the window of a document
 * laid out only in part.
 */
export function followFragmentLink(event: MouseEvent, container: Element, blocks?: BlockWindow): void {
  const link = (event.target as Element | null)?.closest?.('a[href]');
  if (!link || !container.contains(link)) return;
  const href = link.getAttribute('href') ?? '';
  if (!href.startsWith('#')) return;
  event.preventDefault();
  const target = blocks ? windowedTarget(blocks, href) : fragmentTarget(container, href);
  target?.scrollIntoView({ block: 'start' });
}
