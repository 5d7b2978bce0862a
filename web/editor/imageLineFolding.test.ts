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
  /** What the text area shows afterwards, where it is not what was typed (a change that reached
   * into a fold text was pulled back to its edge). */
  shown?: string;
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
    name: 'Enter inside a fold text breaks the line after the picture',
    doc: DOC,
    marked: at('|', posOf('a]')),
    inserted: '\n',
    expected: ['intro', IMG_A, '', 'middle', IMG_B, 'end'],
    shown: 'intro\n[图片: a]\n\nmiddle\n[图片: b]\nend',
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
    name: 'a selection from one fold text into the next removes only the line break between',
    doc: [IMG_A, IMG_B, 'end'],
    marked: '[图片: «a]\n[图片: »b]\nend',
    inserted: '',
    expected: [IMG_A + IMG_B, 'end'],
    shown: '[图片: a][图片: b]\nend',
  },
  {
    name: 'a character typed inside a fold text lands after it',
    doc: DOC,
    marked: at('|', posOf(']\nmiddle')),
    inserted: 'x',
    expected: ['intro', `${IMG_A}x`, 'middle', IMG_B, 'end'],
    shown: 'intro\n[图片: a]x\nmiddle\n[图片: b]\nend',
  },
  {
    name: 'Backspace at the end of a fold text removes nothing',
    doc: DOC,
    marked: 'intro\n[图片: a«]»\nmiddle\n[图片: b]\nend',
    inserted: '',
    expected: DOC,
    shown: DOC_SHOWN,
  },
  {
    name: 'a character of a fold text overwritten by the same character keeps the image',
    doc: DOC,
    marked: 'intro\n[图片: «a»]\nmiddle\n[图片: b]\nend',
    inserted: 'a',
    expected: DOC,
  },
  {
    name: 'a line with text around its reference survives an edit above',
    doc: ['x', IMG_C],
    marked: 'x|\nsee [图片: c] here',
    inserted: '\n',
    expected: ['x', '', IMG_C],
  },
  {
    name: 'Backspace joins the line after an image line into it',
    doc: ['intro', IMG_A, 'text'],
    marked: 'intro\n[图片: a]«\n»text',
    inserted: '',
    expected: ['intro', `${IMG_A}text`],
  },
  {
    name: 'Delete at the end of an image line joins the next line into it',
    doc: [IMG_A, 'text', 'end'],
    marked: '[图片: a]«\n»text\nend',
    inserted: '',
    expected: [`${IMG_A}text`, 'end'],
    caretDecides: false,
  },
  {
    name: 'Backspace at the start of an image line joins it to the line above',
    doc: ['text', IMG_A],
    marked: 'text«\n»[图片: a]',
    inserted: '',
    expected: [`text${IMG_A}`],
  },
  {
    name: 'typing at the end of a fold text keeps the picture and the typed text',
    doc: [IMG_A, 'end'],
    marked: '[图片: a]|\nend',
    inserted: ' More',
    expected: [`${IMG_A} More`, 'end'],
  },
  {
    name: 'typing at the end of a prose line keeps its sentence and its reference',
    doc: ['See the diagram ![arch](arch.png) for details, it is important.'],
    marked: 'See the diagram [图片: arch] for details, it is important.|',
    inserted: ' More',
    expected: ['See the diagram ![arch](arch.png) for details, it is important. More'],
  },
  {
    name: 'a word of a prose line next to its reference is edited like any text',
    doc: [IMG_C],
    marked: '«see» [图片: c] here',
    inserted: 'look at',
    expected: ['look at ![c](c.png) here'],
  },
  {
    name: 'a selection covering a whole fold text deletes that picture on purpose',
    doc: [IMG_C],
    marked: 'see «[图片: c]» here',
    inserted: '',
    expected: ['see  here'],
  },
  {
    name: 'a selection reaching into a fold text stops at its edge',
    doc: [IMG_C],
    marked: 'se«e [图片»: c] here',
    inserted: '',
    expected: ['se![c](c.png) here'],
    shown: 'se[图片: c] here',
  },
  {
    name: 'joins inside a run of image lines keep every picture',
    doc: [IMG_A, IMG_B, IMG_A2, 'end'],
    marked: '[图片: a]\n[图片: b]«\n»[图片: a]\nend',
    inserted: '',
    expected: [IMG_A, IMG_B + IMG_A2, 'end'],
  },
  {
    name: 'Backspace joining two identical fold texts keeps both pictures',
    doc: [IMG_A, IMG_A2],
    marked: '[图片: a]«\n»[图片: a]',
    inserted: '',
    expected: [IMG_A + IMG_A2],
  },
  {
    name: 'a line typed into a run of image lines',
    doc: [IMG_A, IMG_B, IMG_A2],
    marked: '[图片: a]\n[图片: b]|\n[图片: a]',
    inserted: '\nnote',
    expected: [IMG_A, IMG_B, 'note', IMG_A2],
  },
  {
    name: 'every reference of a line folds, and each stays when the text between is edited',
    doc: ['![a](x) and ![b](y)'],
    marked: '[图片: a] «and» [图片: b]',
    inserted: 'or',
    expected: ['![a](x) or ![b](y)'],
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
  {
    name: 'a line with old Mac line ends keeps its carriage returns when another line is edited',
    doc: ['one\rtwo\rthree', 'end'],
    marked: 'one\u240dtwo\u240dthree\nend|',
    inserted: '!',
    expected: ['one\rtwo\rthree', 'end!'],
  },
  {
    name: 'typing between old Mac line ends edits only the text between them',
    doc: ['one\rtwo\rthree'],
    marked: 'one\u240dtw|o\u240dthree',
    inserted: 'X',
    expected: ['one\rtwXo\rthree'],
  },
  {
    name: 'a CRLF line break deleted after a fold text goes with its carriage return',
    doc: [`${IMG_A}\r`, 'end'],
    marked: '[图片: a]«\n»end',
    inserted: '',
    expected: [`${IMG_A}end`],
  },
];

describe('restoring image lines after a change of the text area', () => {
  it.each(cases)('$name', ({ doc, marked, inserted, expected, shown }) => {
    const { newDisplay, caret } = typeInto(doc, marked, inserted);
    const real = restoreRealText({ newDisplay, oldRealLines: doc, caret });
    expect(real.split('\n')).toEqual(expected);
    // What the user sees is what they typed, unless the change reached into a fold text.
    expect(displayLines(real.split('\n')).join('\n')).toBe(shown ?? newDisplay.replace(/\r/g, ''));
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

const REFERENCE = /!\[[^\]]*\]\([^)]*\)/g;
const referencesOf = (text: string): string[] => text.match(REFERENCE) ?? [];

// The fold texts of a display text as [start, end) ranges, found with the real lines.
function foldRanges(real: readonly string[]): Array<[number, number]> {
  const ranges: Array<[number, number]> = [];
  let lineStart = 0;
  for (const line of real) {
    const shown = displayLines([line])[0];
    let at = 0;
    for (const ref of referencesOf(line)) {
      const fold = displayLines([ref])[0];
      const from = shown.indexOf(fold, at);
      ranges.push([lineStart + from, lineStart + from + fold.length]);
      at = from + fold.length;
    }
    lineStart += shown.length + 1;
  }
  return ranges;
}

describe('restoring image references after arbitrary changes', () => {
  const pool = [IMG_A, IMG_A2, IMG_B, IMG_C, `${IMG_A}${IMG_B}`, 'p', 'q', '', 'pq'];
  const insertions = ['', 'x', '\n', '\n\n', 'x\ny', '\nx', 'x\n'];

  // A picture goes only when the replaced stretch covers its whole fold text; the pictures that
  // remain keep their order; a change that stays clear of fold texts shows exactly as typed.
  it('removes a picture only when the change covers its whole fold text', () => {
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
      const result = restoreRealText({ newDisplay, oldRealLines: doc, caret: from + inserted.length });
      const context = JSON.stringify({ doc, from, to, inserted, result });

      const folds = foldRanges(doc);
      const before = referencesOf(doc.join('\n'));
      const covered = folds.map(([s, e]) => from <= s && e <= to);
      const kept = before.filter((_, i) => !covered[i]);
      const after = referencesOf(result);
      // Every picture not wholly covered is still there, in its order; none is invented.
      let at = 0;
      for (const ref of kept) {
        const found = after.indexOf(ref, at);
        expect(found, context).toBeGreaterThanOrEqual(0);
        at = found + 1;
      }
      expect(after.length, context).toBeLessThanOrEqual(before.length);
      const touchesFold = folds.some(([s, e]) => (s < from && from < e) || (s < to && to < e));
      if (!touchesFold) expect(displayLines(result.split('\n')).join('\n'), context).toBe(newDisplay);
    }
  });
});
