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
  for (const element of container.querySelectorAll('[id]')) if (element.id === name) return element;
  for (const heading of container.querySelectorAll('h1, h2, h3, h4, h5, h6'))
    if (headingSlug(heading.textContent ?? '') === name.toLowerCase()) return heading;
  return null;
}

/**
 * Click handler of a rendered document: a fragment link scrolls to its target (when there is
 * one) and never navigates; other clicks keep their default.
 */
export function followFragmentLink(event: MouseEvent, container: Element): void {
  const link = (event.target as Element | null)?.closest?.('a[href]');
  if (!link || !container.contains(link)) return;
  const href = link.getAttribute('href') ?? '';
  if (!href.startsWith('#')) return;
  event.preventDefault();
  fragmentTarget(container, href)?.scrollIntoView({ block: 'start' });
}
