// Carries replacements found in the display text over to the real text. All matches are mapped
// in one walk over the lines and the new text is joined once, so replacing thousands of matches
// in a long document costs about as much as copying it.

import { foldSpans, realColumnIn, type FoldSpan } from '../editor/imageRef';
import type { FindMatch } from './findSearch';

/**
 * Maps ascending display offsets to real offsets, with the rule of the editor's offset mapping:
 * inside a fold text an offset lands at the start of its reference, at the fold text's end at the
 * reference's end, elsewhere at the same distance from the nearest reference or the line start.
 */
export function mapDisplayOffsets(
  displayLines: readonly string[],
  realLines: readonly string[],
  offsets: readonly number[],
): number[] {
  const mapped = new Array<number>(offsets.length);
  let k = 0;
  let displayPos = 0;
  let realPos = 0;
  for (let i = 0; i < displayLines.length && k < offsets.length; i++) {
    const d = displayLines[i];
    const r = i < realLines.length ? realLines[i] : d;
    const end = displayPos + d.length;
    // A line with a long picture is walked for its references once, however many matches it has.
    let spans: readonly FoldSpan[] | undefined;
    while (k < offsets.length && offsets[k] <= end) {
      const u = offsets[k] - displayPos;
      if (r === d) mapped[k] = realPos + u;
      else mapped[k] = realPos + realColumnIn((spans ??= foldSpans(r)), u);
      k++;
    }
    displayPos = end + 1;
    realPos += r.length + 1;
  }
  const last = Math.max(0, realPos - 1);
  for (; k < offsets.length; k++) mapped[k] = last;
  return mapped;
}

/**
 * The real text with every match (ascending, not overlapping, display offsets) replaced by
 * `replacement`, inserted literally: "$&" stays "$&".
 */
export function replaceMatches(
  realText: string,
  displayLines: readonly string[],
  realLines: readonly string[],
  matches: readonly FindMatch[],
  replacement: string,
): string {
  const offsets = new Array<number>(matches.length * 2);
  matches.forEach((match, i) => {
    offsets[2 * i] = match.start;
    offsets[2 * i + 1] = match.end;
  });
  const real = mapDisplayOffsets(displayLines, realLines, offsets);
  const pieces: string[] = [];
  let from = 0;
  for (let i = 0; i < matches.length; i++) {
    pieces.push(realText.slice(from, real[2 * i]), replacement);
    from = real[2 * i + 1];
  }
  pieces.push(realText.slice(from));
  return pieces.join('');
}
