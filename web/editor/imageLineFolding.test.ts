import { describe, expect, it } from 'vitest';
import { applyEdit, createTab, stepRedo, stepUndo } from '../workspace/documentTab';
import { displayLines } from './imageRef';
import { restoreRealText } from './imageLineFolding';
import { buildDisplayModel } from './useDisplayModel';

const IMG_A = '![a](data:image/png;base64,AAAA)';
const IMG_A2 = '![a](data:image/png;base64,ZZZZ)'; // same fold text as IMG_A, another picture
const IMG_B = '![b](data:image/png;base64,BBBB)';
const IMG_C = 'see ![c](c.png) here';

interface TextAreaEdit {
  newDisplay: string;
  caret: number;
}

// The display text with the selection marked: "|" is a collapsed caret, «…» a selection. The
// marks never occur in fold texts. Returns what the text area holds after `inserted` replaced
// the selection, and where its caret is.
function typeInto(real: readonly string[], marked: string, inserted: string): TextAreaEdit {
  const plain = marked.replace(/[|«»]/g, '');
  expect(plain).toBe(buildDisplayModel(real).displayText);
  const caretAt = marked.indexOf('|');
  const from = caretAt >= 0 ? caretAt : marked.indexOf('«');
  const to = caretAt >= 0 ? caretAt : marked.indexOf('»') - 1;
  const newDisplay = plain.slice(0, from) + inserted + plain.slice(to);
  return { newDisplay, caret: from + inserted.length };
}

interface Case {
  name: string;
  doc: string[];
  marked: string;
  inserted: string;
  expected: string[];
  /** Repeated fold texts: only the caret tells which image line the user kept. */
  caretDecides?: boolean;
}

const DOC = ['intro', IMG_A, 'middle', IMG_B, 'end'];
const DOC_SHOWN = 'intro\n[图片: a]\nmiddle\n[图片: b]\nend';
const at = (marker: string, index: number) => DOC_SHOWN.slice(0, index) + marker + DOC_SHOWN.slice(index);
const posOf = (text: string) => DOC_SHOWN.indexOf(text);

const cases: Case[] = [
  {
    name: 'Enter above the image lines',
    doc: DOC,
    marked: at('|', posOf('\n')),
    inserted: '\n',
    expected: ['intro', '', IMG_A, 'middle', IMG_B, 'end'],
  },
  {
    name: 'Enter at the start of an image line',
    doc: DOC,
    marked: at('|', posOf('[图片: a]')),
    inserted: '\n',
    expected: ['intro', '', IMG_A, 'middle', IMG_B, 'end'],
  },
  {
    name: 'Enter at the end of an image line',
    doc: DOC,
    marked: at('|', posOf('\nmiddle')),
    inserted: '\n',
    expected: ['intro', IMG_A, '', 'middle', IMG_B, 'end'],
  },
  {
    name: 'Enter inside a fold text edits that line only',
    doc: DOC,
    marked: at('|', posOf('a]')),
    inserted: '\n',
    expected: ['intro', '[图片: ', 'a]', 'middle', IMG_B, 'end'],
  },
  {
    name: 'Enter below the image lines',
    doc: DOC,
    marked: at('|', DOC_SHOWN.length),
    inserted: '\n',
    expected: ['intro', IMG_A, 'middle', IMG_B, 'end', ''],
  },
  {
    name: 'three pasted lines above two image lines',
    doc: ['intro', IMG_A, IMG_B],
    marked: 'intro|\n[图片: a]\n[图片: b]',
    inserted: '\nx\ny\nz',
    expected: ['intro', 'x', 'y', 'z', IMG_A, IMG_B],
  },
  {
    name: 'three pasted lines at the very top',
    doc: [IMG_A, IMG_B],
    marked: '|[图片: a]\n[图片: b]',
    inserted: 'x\ny\nz\n',
    expected: ['x', 'y', 'z', IMG_A, IMG_B],
  },
  {
    name: 'a line deleted between two image lines (selected from its start)',
    doc: DOC,
    marked: 'intro\n[图片: a]\n«middle\n»[图片: b]\nend',
    inserted: '',
    expected: ['intro', IMG_A, IMG_B, 'end'],
  },
  {
    name: 'a line deleted between two image lines (selected from the line break before it)',
    doc: DOC,
    marked: 'intro\n[图片: a]«\nmiddle»\n[图片: b]\nend',
    inserted: '',
    expected: ['intro', IMG_A, IMG_B, 'end'],
  },
  {
    name: 'Backspace on an empty line between two image lines',
    doc: [IMG_A, '', IMG_B],
    marked: '[图片: a]\n«\n»[图片: b]',
    inserted: '',
    expected: [IMG_A, IMG_B],
  },
  {
    name: 'a selection across an image line replaced by typing',
    doc: DOC,
    marked: 'in«tro\n[图片: a]\nmid»dle\n[图片: b]\nend',
    inserted: 'X',
    expected: ['inXdle', IMG_B, 'end'],
  },
  {
    name: 'a selection from one fold text into the next leaves the one that still reads whole',
    doc: [IMG_A, IMG_B, 'end'],
    marked: '[图片: «a]\n[图片: »b]\nend',
    inserted: '',
    expected: [IMG_B, 'end'],
  },
  {
    name: 'a character typed into a fold text replaces the image',
    doc: DOC,
    marked: at('|', posOf(']\nmiddle')),
    inserted: 'x',
    expected: ['intro', '[图片: ax]', 'middle', IMG_B, 'end'],
  },
  {
    name: 'a character of a fold text overwritten by the same character keeps the image',
    doc: DOC,
    marked: 'intro\n[图片: «a»]\nmiddle\n[图片: b]\nend',
    inserted: 'a',
    expected: DOC,
  },
  {
    name: 'a line with text around its reference folds whole and survives an edit above',
    doc: ['x', IMG_C],
    marked: 'x|\n[图片: c]',
    inserted: '\n',
    expected: ['x', '', IMG_C],
  },
  {
    name: 'the first of two identical fold texts deleted keeps the second picture',
    doc: [IMG_A, IMG_A2],
    marked: '«[图片: a]\n»[图片: a]',
    inserted: '',
    expected: [IMG_A2],
    caretDecides: true,
  },
  {
    name: 'the second of two identical fold texts deleted keeps the first picture',
    doc: [IMG_A, IMG_A2],
    marked: '[图片: a]«\n[图片: a]»',
    inserted: '',
    expected: [IMG_A],
  },
  {
    name: 'Enter at the start of the second of two identical fold texts',
    doc: [IMG_A, IMG_A2],
    marked: '[图片: a]\n|[图片: a]',
    inserted: '\n',
    expected: [IMG_A, '', IMG_A2],
  },
  {
    name: 'a line pasted between two identical fold texts',
    doc: [IMG_A, IMG_A2],
    marked: '[图片: a]|\n[图片: a]',
    inserted: '\nx',
    expected: [IMG_A, 'x', IMG_A2],
  },
  {
    name: 'CRLF lines keep their line breaks, typed ones take the same form',
    doc: ['intro\r', `${IMG_A}\r`, 'end'],
    marked: 'intro|\n[图片: a]\nend',
    inserted: '\n',
    expected: ['intro\r', '\r', `${IMG_A}\r`, 'end'],
  },
];

describe('restoring image lines after a change of the text area', () => {
  it.each(cases)('$name', ({ doc, marked, inserted, expected }) => {
    const { newDisplay, caret } = typeInto(doc, marked, inserted);
    const real = restoreRealText({ newDisplay, oldRealLines: doc, caret });
    expect(real.split('\n')).toEqual(expected);
    // What the user sees stays what they typed.
    expect(displayLines(real.split('\n')).join('\n')).toBe(newDisplay.replace(/\r/g, ''));
    // Undo gives the document back exactly, redo the change.
    const original = doc.join('\n');
    const edited = applyEdit(createTab(original), real);
    const undone = stepUndo(edited);
    expect(undone && undone.content).toBe(original);
    const redone = undone && stepRedo(undone);
    expect(redone && redone.content).toBe(real);
  });

  it.each(cases.filter((c) => !c.caretDecides))(
    'without a caret: $name',
    ({ doc, marked, inserted, expected }) => {
      const { newDisplay } = typeInto(doc, marked, inserted);
      expect(restoreRealText({ newDisplay, oldRealLines: doc }).split('\n')).toEqual(expected);
    },
  );

  it('does not let a misplaced caret turn unchanged fold texts into text', () => {
    const doc = ['intro', IMG_A, IMG_B];
    const newDisplay = 'intro\n\n[图片: a]\n[图片: b]';
    for (const caret of [0, 3, newDisplay.length, newDisplay.length + 5]) {
      expect(restoreRealText({ newDisplay, oldRealLines: doc, caret }).split('\n')).toEqual([
        'intro',
        '',
        IMG_A,
        IMG_B,
      ]);
    }
  });
});

// An independent model of the ideal pairing: every character of the display text carries the
// line it came from; after the change, a new line is an unchanged image line exactly when it is
// made of all of that line's characters and nothing else.
function provenanceModel(real: readonly string[], from: number, to: number, inserted: string): string[] {
  const shown = displayLines(real);
  const chars: Array<{ ch: string; line: number }> = [];
  shown.forEach((text, line) => {
    if (line > 0) chars.push({ ch: '\n', line: -1 });
    for (const ch of text.split('')) chars.push({ ch, line });
  });
  const typed = inserted.split('').map((ch) => ({ ch, line: -1 }));
  const next = [...chars.slice(0, from), ...typed, ...chars.slice(to)];
  const result: string[] = [];
  let current: typeof chars = [];
  const flush = () => {
    const origin = current.length > 0 ? current[0].line : -1;
    const whole =
      origin >= 0 && current.length === shown[origin].length && current.every((c) => c.line === origin);
    result.push(whole ? real[origin] : current.map((c) => c.ch).join(''));
    current = [];
  };
  for (const c of next) {
    if (c.ch === '\n') flush();
    else current.push(c);
  }
  flush();
  return result;
}

function randomSource(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe('restoring image lines after arbitrary changes', () => {
  const pool = [IMG_A, IMG_A2, IMG_B, IMG_C, 'p', 'q', '', 'pq'];
  const insertions = ['', 'x', '\n', '\n\n', 'x\ny', '\nx', 'x\n'];

  // Against the model: every image line the model keeps is kept in its place; where the result
  // differs, it restored an image whose fold text the model took as typed text (the two read
  // the same). No picture is invented or duplicated, and the text area shows what was typed.
  it('keeps every image line whose fold text the change left whole', () => {
    const random = randomSource(20240601);
    const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)];
    for (let round = 0; round < 3000; round++) {
      const doc = Array.from({ length: 1 + Math.floor(random() * 6) }, () => pick(pool));
      const shown = displayLines(doc).join('\n');
      const a = Math.floor(random() * (shown.length + 1));
      const b = Math.floor(random() * (shown.length + 1));
      const [from, to] = a <= b ? [a, b] : [b, a];
      const inserted = pick(insertions);
      const newDisplay = shown.slice(0, from) + inserted + shown.slice(to);
      const result = restoreRealText({ newDisplay, oldRealLines: doc, caret: from + inserted.length }).split(
        '\n',
      );
      const model = provenanceModel(doc, from, to, inserted);
      const context = JSON.stringify({ doc, from, to, inserted, result, model });

      expect(result.length, context).toBe(model.length);
      result.forEach((line, i) => {
        if (line !== model[i]) expect(displayLines([line])[0], context).toBe(model[i]);
      });
      expect(displayLines(result).join('\n'), context).toBe(newDisplay);
      const images = (lines: readonly string[]) => lines.filter((l) => l !== displayLines([l])[0]);
      const remaining = [...images(doc)];
      for (const image of images(result)) {
        const at = remaining.indexOf(image);
        expect(at, context).toBeGreaterThanOrEqual(0);
        remaining.splice(0, at + 1);
      }
    }
  });
});
