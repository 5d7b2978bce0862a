import { useEffect, useRef, type MutableRefObject } from 'react';
import { isHtmlFile, type DocumentTab } from '../workspace/documentTab';
import { lineGeometryOf, takeOwnScroll, type LineGeometry } from './previewGeometry';

/**
 * The editor's content is one fixed-height row per line plus two spare rows, so a line's share of
 * its height is its share of these rows.
 */
const EDITOR_SPARE_ROWS = 2;

function editorRows(geometry: LineGeometry): number {
  return geometry.totalLines + 1 + EDITOR_SPARE_ROWS;
}

/**
 * Where `to` goes when `from` stands where it does, mapped through the Markdown line at the top of
 * the view when one side knows where its lines show; undefined when neither does. The ends of the
 * ranges meet the ends, so both sides reach the top and the bottom together.
 */
function mappedScrollTop(from: HTMLElement, to: HTMLElement, fromRange: number, toRange: number) {
  const toLines = lineGeometryOf(to);
  const fromLines = lineGeometryOf(from);
  if (!toLines && !fromLines) return undefined;
  if (from.scrollTop <= 0) return 0;
  if (from.scrollTop >= fromRange - 1) return toRange;
  const y = toLines
    ? toLines.yOfLine((from.scrollTop / from.scrollHeight) * editorRows(toLines))
    : (fromLines!.lineAtY(from.scrollTop) / editorRows(fromLines!)) * to.scrollHeight;
  return Math.min(Math.max(y, 0), toRange);
}

/**
 * Moves `to` to the place of `from`: through the lines of a preview that declares where they show,
 * else to the same proportion of its scroll range. Nothing happens while either element has no
 * range.
 */
export function syncScroll(from: HTMLElement, to: HTMLElement): void {
  const fromRange = from.scrollHeight - from.clientHeight;
  const toRange = to.scrollHeight - to.clientHeight;
  if (fromRange <= 0 || toRange <= 0) return;
  to.scrollTop = mappedScrollTop(from, to, fromRange, toRange) ?? (from.scrollTop / fromRange) * toRange;
}

/**
 * Proportional scrolling in both directions without echoes. Each assignment raises a scroll event
 * on the element it moved; answering that event would assign the proportion back, and because the
 * engine rounds positions to whole pixels every round trip loses a little, so both sides would
 * creep on by themselves frame after frame. The event that merely reports our own assignment is
 * therefore recognised by its position and ignored.
 */
export interface ScrollFollower {
  (from: HTMLElement, to: HTMLElement): void;
  /** Moves `to` after `from` for a reason other than a scroll event of `from` (a resize, new
   * content); the scroll event that reports the move is still recognised as our own. */
  lead(from: HTMLElement, to: HTMLElement): void;
}

export function createScrollFollower(): ScrollFollower {
  const assigned = new WeakMap<HTMLElement, number>();
  const lead = (from: HTMLElement, to: HTMLElement) => {
    const before = to.scrollTop;
    syncScroll(from, to);
    if (to.scrollTop !== before) assigned.set(to, to.scrollTop);
  };
  const follow = (from: HTMLElement, to: HTMLElement) => {
    const own = assigned.get(from);
    assigned.delete(from);
    if (own !== undefined && Math.abs(from.scrollTop - own) < 1) return;
    // The preview moved itself to keep its content still while block heights settled.
    if (takeOwnScroll(from)) return;
    lead(from, to);
  };
  return Object.assign(follow, { lead });
}

export type ScrollContainers = Record<string | number, HTMLElement | null | undefined>;

export interface ScrollSyncInput {
  /** The editor's scroll container per tab id. */
  editorScrollRefs: MutableRefObject<ScrollContainers>;
  previewRef: MutableRefObject<HTMLElement | null>;
  activeTabId: number;
  tabsRef: MutableRefObject<DocumentTab[]>;
  activeTabIdRef: MutableRefObject<number>;
}

interface Binding {
  tabId: number;
  htmlDocument: boolean;
  editor: HTMLElement | null;
  preview: HTMLElement | null;
  teardown: () => void;
}

function isHtmlTab(tabs: readonly DocumentTab[], id: number): boolean {
  const tab = tabs.find((t) => t.id === id);
  return tab !== undefined && isHtmlFile(tab.currentFile);
}

/**
 * Keeps the editor's and the preview's scroll positions in proportion. The listeners follow the
 * containers that currently exist: after a tab switch, or when a container is created anew (preview
 * shown again, reading view left), they move to the new elements. HTML documents are never synced.
 */
export function useScrollSync({
  editorScrollRefs,
  previewRef,
  activeTabId,
  tabsRef,
  activeTabIdRef,
}: ScrollSyncInput): void {
  const binding = useRef<Binding | null>(null);

  // Runs after every render of the owner: cheap when nothing changed, and the only moment at which
  // a container created by a child's commit can be seen.
  useEffect(() => {
    const next = {
      tabId: activeTabId,
      htmlDocument: isHtmlTab(tabsRef.current, activeTabId),
      editor: editorScrollRefs.current[activeTabId] ?? null,
      preview: previewRef.current,
    };
    const bound = binding.current;
    if (
      bound &&
      bound.tabId === next.tabId &&
      bound.htmlDocument === next.htmlDocument &&
      bound.editor === next.editor &&
      bound.preview === next.preview
    ) {
      return;
    }
    bound?.teardown();
    binding.current = {
      ...next,
      teardown: listen(next, editorScrollRefs, previewRef, tabsRef, activeTabIdRef),
    };
  });

  useEffect(
    () => () => {
      binding.current?.teardown();
      binding.current = null;
    },
    [],
  );
}

function listen(
  { editor, preview, htmlDocument }: Omit<Binding, 'teardown' | 'tabId'>,
  editorScrollRefs: MutableRefObject<ScrollContainers>,
  previewRef: MutableRefObject<HTMLElement | null>,
  tabsRef: MutableRefObject<DocumentTab[]>,
  activeTabIdRef: MutableRefObject<number>,
): () => void {
  // Handlers resolve the tab and both elements at event time, so a scroll during a tab switch
  // acts on whatever is current then.
  const current = () => {
    const id = activeTabIdRef.current;
    if (isHtmlTab(tabsRef.current, id)) return null;
    const e = editorScrollRefs.current[id];
    const p = previewRef.current;
    return e && p ? { editor: e, preview: p } : null;
  };
  const follow = createScrollFollower();
  const onEditorScroll = () => {
    const pair = current();
    if (pair) follow(pair.editor, pair.preview);
  };
  const onPreviewScroll = () => {
    const pair = current();
    if (pair) follow(pair.preview, pair.editor);
  };
  // An HTML document's preview is a sandboxed frame that follows nothing.
  const previewListened = htmlDocument ? null : preview;
  editor?.addEventListener('scroll', onEditorScroll, { passive: true });
  previewListened?.addEventListener('scroll', onPreviewScroll, { passive: true });
  // A window resized, a pane dragged wider or a newly shown document changes the scroll ranges
  // without a scroll event: the preview is brought back to the editor's place then, and when the
  // binding starts (a tab switch), so the two never stay apart until the user scrolls.
  const realign = () => {
    const pair = current();
    if (pair) follow.lead(pair.editor, pair.preview);
  };
  const resizes =
    typeof ResizeObserver === 'undefined' || !previewListened ? null : new ResizeObserver(realign);
  for (const element of [
    editor,
    editor?.firstElementChild,
    previewListened,
    previewListened?.firstElementChild,
  ]) {
    if (element) resizes?.observe(element);
  }
  const frame = requestAnimationFrame(realign);
  return () => {
    cancelAnimationFrame(frame);
    resizes?.disconnect();
    editor?.removeEventListener('scroll', onEditorScroll);
    previewListened?.removeEventListener('scroll', onPreviewScroll);
  };
}
