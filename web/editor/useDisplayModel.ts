import { useMemo, type MutableRefObject } from 'react';
import { altLabel, displayLine, isPictureLine, parseImage } from './imageRef';
import { lineStarts, replaceRange, type LineRange } from './textSlice';

export interface ImageLineInfo {
  index: number;
  /** The alternative text as the card shows it ("图片" when empty). */
  label: string;
}

export interface DisplayModel {
  /** What the text area shows, line by line: fold texts in place of image lines. */
  displayLines: string[];
  /** The whole display text (built on first use). */
  readonly displayText: string;
  /** Offset of each display line's start in the display text (built on first use). */
  readonly lineStarts: number[];
  /** The lines that hold one picture and nothing else, ascending; one card each. A line with
   * text around its picture has no card, so that text stays in view. */
  images: ImageLineInfo[];
}

/** The line starts of models whose starts were built, so a spliced model can derive its own. */
const builtStarts = new WeakMap<DisplayModel, number[]>();

function modelOf(shown: string[], images: ImageLineInfo[], derive?: () => number[] | null): DisplayModel {
  let text: string | null = null;
  let starts: number[] | null = null;
  const model: DisplayModel = {
    displayLines: shown,
    images,
    get displayText() {
      text ??= shown.join('\n');
      return text;
    },
    get lineStarts() {
      if (!starts) {
        starts = derive?.() ?? lineStarts(shown);
        derive = undefined;
        builtStarts.set(model, starts);
      }
      return starts;
    },
  };
  return model;
}

/**
 * The line starts after lines [range) were replaced by `replacement`: the starts before the range
 * are kept, the rest move by the change of length. Unlike counting every line again, this reads
 * no line outside the range.
 */
function splicedStarts(old: readonly number[], range: LineRange, replacement: readonly string[]): number[] {
  const out = old.slice(0, range.first);
  let offset = old[range.first];
  for (const line of replacement) {
    out.push(offset);
    offset += line.length + 1;
  }
  if (range.end < old.length) {
    const shift = offset - old[range.end];
    for (let i = range.end; i < old.length; i++) out.push(old[i] + shift);
  }
  return out;
}

export function buildDisplayModel(lines: readonly string[]): DisplayModel {
  const shown: string[] = new Array(lines.length);
  const images: ImageLineInfo[] = [];
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    shown[i] = displayLine(line);
    const ref = isPictureLine(line) ? parseImage(line) : null;
    if (ref) images.push({ index: i, label: altLabel(ref) });
  }
  return modelOf(shown, images);
}

/** The model after lines [range) of the text were replaced by `replacement` (real lines); the
 * lines outside the range are taken from `model` as they are. */
export function spliceDisplayModel(
  model: DisplayModel,
  range: LineRange,
  replacement: readonly string[],
): DisplayModel {
  const inserted = buildDisplayModel(replacement);
  const shift = replacement.length - (range.end - range.first);
  const shown = replaceRange(model.displayLines, range, inserted.displayLines);
  // Taken now, not when first asked: the new model must not keep the old one alive.
  const old = builtStarts.get(model);
  const derive =
    old && range.first < old.length ? () => splicedStarts(old, range, inserted.displayLines) : undefined;
  return modelOf(shown, spliceImages(model.images, range, inserted.images, shift), derive);
}

/** The image list after the splice; the same list when no image line moved, came or went, so
 * the cards are not drawn again for an edit that leaves them as they are. */
function spliceImages(
  images: ImageLineInfo[],
  range: LineRange,
  inserted: ImageLineInfo[],
  shift: number,
): ImageLineInfo[] {
  const before = images.filter((image) => image.index < range.first);
  const within = images.length - before.length - images.filter((image) => image.index >= range.end).length;
  const unchanged =
    shift === 0 &&
    inserted.length === within &&
    inserted.every((image, i) => {
      const old = images[before.length + i];
      return old.index === image.index + range.first && old.label === image.label;
    });
  if (unchanged) return images;
  return [
    ...before,
    ...inserted.map((image) => ({ ...image, index: image.index + range.first })),
    ...images
      .filter((image) => image.index >= range.end)
      .map((image) => ({ ...image, index: image.index + shift })),
  ];
}

/**
 * The pictures on lines [range) of an ascending list: found by halving, so a note of ten thousand
 * pictures costs a scroll or a key the cards in view, not a pass over all of them.
 */
export function imagesWithin(images: readonly ImageLineInfo[], range: LineRange): ImageLineInfo[] {
  let low = 0;
  let high = images.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (images[mid].index < range.first) low = mid + 1;
    else high = mid;
  }
  const out: ImageLineInfo[] = [];
  for (let i = low; i < images.length && images[i].index < range.end; i++) out.push(images[i]);
  return out;
}

/** A model worked out ahead for the lines a change is about to give the tab. */
export interface ModelForText {
  lines: readonly string[];
  model: DisplayModel;
}

/**
 * Derived from the real lines only when they change. When the change came from the text area,
 * the model it worked out for exactly those lines is used instead of one built over every line.
 * The lines are matched by identity: comparing the texts would make the engine read the whole
 * new text on every key.
 */
export function useDisplayModel(
  lines: readonly string[],
  ahead: MutableRefObject<ModelForText | null>,
): DisplayModel {
  return useMemo(() => {
    const prepared = ahead.current;
    ahead.current = null;
    if (prepared && prepared.lines === lines) return prepared.model;
    return buildDisplayModel(lines);
  }, [lines, ahead]);
}
