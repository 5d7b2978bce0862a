import { useMemo } from 'react';
import { altLabel, displayLine, foldTextOf, parseImage } from './imageRef';

export interface ImageLineInfo {
  index: number;
  /** The alternative text as the card shows it ("图片" when empty). */
  label: string;
}

export interface DisplayModel {
  /** What the text area shows, line by line: fold texts in place of image lines. */
  displayLines: string[];
  /** The text area's value. */
  displayText: string;
  /** The image lines, ascending; one card each. */
  images: ImageLineInfo[];
}

export function buildDisplayModel(lines: readonly string[]): DisplayModel {
  const shown: string[] = new Array(lines.length);
  const images: ImageLineInfo[] = [];
  for (let i = 0; i < lines.length; i++) {
    const ref = parseImage(lines[i]);
    if (ref) {
      shown[i] = foldTextOf(ref);
      images.push({ index: i, label: altLabel(ref) });
    } else {
      shown[i] = displayLine(lines[i]);
    }
  }
  return { displayLines: shown, displayText: shown.join('\n'), images };
}

/** Derived from the real lines only when they change. */
export function useDisplayModel(lines: readonly string[]): DisplayModel {
  return useMemo(() => buildDisplayModel(lines), [lines]);
}
