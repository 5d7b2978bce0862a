import { BLOCK_END_MARKER, BLOCK_START_MARKER } from './blockRenderer';

// Shows rendered HTML in an element block by block: when the HTML changes, only the blocks that
// differ from what is shown are parsed and replaced, so the browser re-parses and lays out the
// edited part of a long note instead of all of it. The element's content stays what assigning the
// whole HTML to innerHTML gives: a block is only placed on its own when, parsed in this element
// behind one marker element and followed by another, the second marker comes out as the element's
// last child, i.e. the block left nothing open that would have taken in the blocks after it.
// Otherwise the whole HTML is assigned.

interface Shown {
  blocks: readonly string[];
  /** The element's child nodes, block by block. */
  nodes: ChildNode[][];
}

const shownIn = new WeakMap<Element, Shown>();
const START_ELEMENT = BLOCK_START_MARKER.trimEnd();

function isMarker(node: Node | null, marker: string): node is Element {
  return node instanceof Element && node.outerHTML === marker;
}

/**
 * The nodes of each block parsed as the content of an element like `container`, or undefined when
 * one is not closed. A detached element of the same kind parses them: no live range is left
 * behind for the browser to keep up to date on every later change of the page.
 */
function parseBlocks(container: Element, blocks: readonly string[]): ChildNode[][] | undefined {
  const scratch = container.ownerDocument.createElement(container.localName);
  const parsed: ChildNode[][] = [];
  for (const block of blocks) {
    scratch.innerHTML = BLOCK_START_MARKER + block + BLOCK_END_MARKER;
    const fragment = container.ownerDocument.createDocumentFragment();
    fragment.append(...scratch.childNodes);
    const { firstChild, lastChild } = fragment;
    const lineBreak = firstChild?.nextSibling;
    if (
      !isMarker(firstChild, START_ELEMENT) ||
      !(lineBreak instanceof Text) ||
      !lineBreak.data.startsWith('\n') ||
      !isMarker(lastChild, BLOCK_END_MARKER)
    )
      return undefined;
    firstChild.remove();
    if (lineBreak.data === '\n') lineBreak.remove();
    else lineBreak.deleteData(0, 1);
    lastChild.remove();
    parsed.push([...fragment.childNodes]);
  }
  return parsed;
}

function countNodes(nodes: ChildNode[][]): number {
  return nodes.reduce((sum, block) => sum + block.length, 0);
}

/**
 * The run of blocks that differs between `old` and `blocks`: `old[head, oldEnd)` became
 * `blocks[head, newEnd)`, with the blocks before `head` and after the ends unchanged.
 */
function changedRange(old: readonly string[], blocks: readonly string[]) {
  let head = 0;
  while (head < old.length && head < blocks.length && old[head] === blocks[head]) head++;
  let oldEnd = old.length;
  let newEnd = blocks.length;
  while (oldEnd > head && newEnd > head && old[oldEnd - 1] === blocks[newEnd - 1]) {
    oldEnd--;
    newEnd--;
  }
  return { head, oldEnd, newEnd };
}

/** Replaces the blocks between the unchanged head and tail; false when that cannot be done. */
function patch(container: Element, shown: Shown, blocks: readonly string[]): boolean {
  if (container.childNodes.length !== countNodes(shown.nodes)) return false;
  const old = shown.blocks;
  const { head, oldEnd, newEnd } = changedRange(old, blocks);
  const fresh = parseBlocks(container, blocks.slice(head, newEnd));
  if (!fresh) return false;

  const anchor = shown.nodes.slice(oldEnd).find((nodes) => nodes.length > 0)?.[0] ?? null;
  for (const nodes of shown.nodes.slice(head, oldEnd)) for (const node of nodes) node.remove();
  const insert = container.ownerDocument.createDocumentFragment();
  for (const nodes of fresh) insert.append(...nodes);
  container.insertBefore(insert, anchor);
  shownIn.set(container, {
    blocks,
    nodes: [...shown.nodes.slice(0, head), ...fresh, ...shown.nodes.slice(oldEnd)],
  });
  return true;
}

/**
 * Makes `container` show `html`. With `blocks` (the pieces `html` joins), only blocks that changed
 * since the last call are replaced.
 */
export function showBlocks(container: Element, html: string, blocks: readonly string[] | undefined): void {
  if (blocks && patchOrReplace(container, blocks)) return;
  container.innerHTML = html;
  shownIn.delete(container);
}

/** Characters of changed blocks above which `showBlocksInSteps` spreads an update over tasks. */
export const STEPPED_SHOW_CHARS = 32_768;

/** Characters of the blocks that differ from what `container` shows (all of them when unknown). */
export function changedChars(container: Element, blocks: readonly string[]): number {
  const old = shownIn.get(container)?.blocks ?? [];
  const { head, newEnd } = changedRange(old, blocks);
  let chars = 0;
  for (let i = head; i < newEnd; i++) chars += blocks[i].length;
  return chars;
}

/**
 * `showBlocks` in steps from the top: after a step the first blocks are the new ones and the rest
 * are what was shown at their places before, so the top of a long note appears first. Ends
 * showing exactly `html`.
 */
export function* showBlocksInSteps(
  container: Element,
  html: string,
  blocks: readonly string[],
): Generator<void, void, void> {
  // Each step doubles the new part: the top shows at once, and a browser that lays out the whole
  // document on each change does so only a few times.
  for (let k = 1; k < blocks.length; k *= 2) {
    const old = shownIn.get(container)?.blocks ?? [];
    const partial = [...blocks.slice(0, k), ...old.slice(k)];
    // A block that is not closed cannot be shown on its own: show everything at once.
    if (!patchOrReplace(container, partial)) break;
    yield;
  }
  showBlocks(container, html, blocks);
}

/** Shows exactly `blocks` when each is closed; false (nothing changed) otherwise. */
function patchOrReplace(container: Element, blocks: readonly string[]): boolean {
  const shown = shownIn.get(container);
  if (shown && patch(container, shown, blocks)) return true;
  const parsed = parseBlocks(container, blocks);
  if (!parsed) return false;
  const all = container.ownerDocument.createDocumentFragment();
  for (const nodes of parsed) all.append(...nodes);
  container.replaceChildren(all);
  shownIn.set(container, { blocks, nodes: parsed });
  return true;
}
