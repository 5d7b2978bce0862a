import type { EditorTextHandle } from '../editor/editorTextHandle';

/** Space kept above the heading when the editor scrolls to it. */
const JUMP_MARGIN_PX = 48;

/** Offset of the start of line `lineIndex` in `text`; the text's end when it has fewer lines. */
export function lineStartOffset(text: string, lineIndex: number): number {
  let offset = 0;
  for (let line = 0; line < lineIndex; line += 1) {
    const next = text.indexOf('\n', offset);
    if (next < 0) return text.length;
    offset = next + 1;
  }
  return offset;
}

export interface OutlineJumpTarget {
  handle: EditorTextHandle | undefined;
  scroller: HTMLElement | undefined;
  lineHeightPx: number;
}

/**
 * Brings a heading's line into view and puts the caret at its start. The handle speaks in offsets
 * of the whole display text (image lines folded), whose line numbers equal those of the tab's
 * text, so the heading's line index finds its start there. Without a text area (a read-only tab)
 * nothing happens.
 */
export function jumpToOutlineLine(
  { handle, scroller, lineHeightPx }: OutlineJumpTarget,
  lineIndex: number,
): void {
  if (!handle?.element) return;
  handle.focus();
  if (scroller) scroller.scrollTop = Math.max(0, lineIndex * lineHeightPx - JUMP_MARGIN_PX);
  try {
    const offset = lineStartOffset(handle.value, lineIndex);
    handle.setSelectionRange(offset, offset);
  } catch {
    // A caret that cannot be placed leaves the scrolled view as it is.
  }
}
