// What the scroll synchronisation needs to know of a preview whose blocks are not all laid out:
// where each Markdown line shows. Without it the two sides are kept in proportion, which on a long
// note puts the preview a screen or more away from the editor's place, and which is meaningless
// while most block heights are still estimates.

export interface LineGeometry {
  /** Line breaks of the Markdown shown. */
  readonly totalLines: number;
  /** The y within the scroll container's content at which Markdown line `line` shows. */
  yOfLine(line: number): number;
  /** The Markdown line (with its fraction) shown at `y` within the scroll container's content. */
  lineAtY(y: number): number;
}

const geometries = new WeakMap<Element, LineGeometry>();
const ownScrolls = new WeakMap<Element, number>();

/** Declares (or with undefined withdraws) where the lines of `scroller`'s document show. */
export function setLineGeometry(scroller: Element, geometry: LineGeometry | undefined): void {
  if (geometry) geometries.set(scroller, geometry);
  else geometries.delete(scroller);
}

export function lineGeometryOf(scroller: Element): LineGeometry | undefined {
  return geometries.get(scroller);
}

/**
 * Records that the document moved `scroller` itself (to keep what shows in place while heights
 * settle): the scroll event that follows is not the user's and moves nothing else.
 */
export function noteOwnScroll(scroller: Element): void {
  ownScrolls.set(scroller, scroller.scrollTop);
}

/** Whether `scroller` stands where the document last put it itself; forgets that mark. */
export function takeOwnScroll(scroller: Element): boolean {
  const own = ownScrolls.get(scroller);
  ownScrolls.delete(scroller);
  return own !== undefined && Math.abs(scroller.scrollTop - own) < 1;
}
