import type { BlockConversion } from './blockRenderer';
import { RecentConversions } from './recentConversions';

// What the views need to know about the latest conversions. It lives apart from the converter,
// which the page loads only once it converts: the views and the conversion's progress reach it
// from the page's first script.

// The block lists of the latest conversions, so that a view can replace only the blocks an edit
// changed.
const recentConversions = new RecentConversions();

let partialConversion: BlockConversion | undefined;

/** The conversion (blocks and their Markdown lines) that gave `html`, when it is one of the latest. */
export function conversionOfHtml(html: string): Readonly<BlockConversion> | undefined {
  if (partialConversion?.html === html) return partialConversion;
  return recentConversions.find(html);
}

/** Whether `conversion` holds only the first blocks of a conversion still under way. */
export function isPartialConversion(conversion: Readonly<BlockConversion>): boolean {
  return conversion === partialConversion;
}

/** The first blocks of a conversion still under way, as HTML a view can show until it ends. */
export function rememberPartial(blocks: readonly string[], lines: readonly number[]): string {
  partialConversion = { blocks: [...blocks], lines: [...lines], html: blocks.join('') };
  return partialConversion.html;
}

/** The conversion under way has ended: its first blocks are no longer what a view should show. */
export function forgetPartial(): void {
  partialConversion = undefined;
}

/** Keeps a finished conversion for the views and gives its HTML. */
export function rememberConversion(conversion: BlockConversion): string {
  recentConversions.add(conversion);
  return conversion.html;
}
