import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  HISTORY_LIMIT,
  applyEdit,
  checkTabUnsaved,
  closeTab,
  changeAt,
  changeBetween,
  createTab,
  historyText,
  isHtmlFile,
  stepRedo,
  stepUndo,
  updateActiveTab,
  type DocumentTab,
  type TabList,
} from './documentTab';

function edit(tab: DocumentTab, ...texts: string[]): DocumentTab {
  return texts.reduce((current, text) => applyEdit(current, text), tab);
}

const historyTexts = (tab: DocumentTab) => tab.history.map((_, i) => historyText(tab, i));

function undoAll(tab: DocumentTab): { tab: DocumentTab; steps: number } {
  let steps = 0;
  for (let next = stepUndo(tab); next !== false; next = stepUndo(tab)) {
    tab = next;
    steps += 1;
  }
  return { tab, steps };
}

describe('undo history', () => {
  it('keeps the newest 200 texts of 250 edits and allows exactly 199 undos', () => {
    const texts = Array.from({ length: 250 }, (_, i) => `text ${i + 1}`);
    const tab = edit(createTab('start'), ...texts);
    expect(tab.history).toHaveLength(HISTORY_LIMIT);
    expect(historyText(tab, 0)).toBe('text 51');
    expect(tab.historyIndex).toBe(199);

    const { tab: oldest, steps } = undoAll(tab);
    expect(steps).toBe(199);
    expect(oldest.content).toBe('text 51');
    expect(stepUndo(oldest)).toBe(false);
  });

  it('drops the redo tail when editing after two undos', () => {
    let tab = edit(createTab('a'), 'b', 'c', 'd');
    tab = stepUndo(stepUndo(tab) as DocumentTab) as DocumentTab;
    expect(tab.content).toBe('b');
    tab = applyEdit(tab, 'x');
    expect(historyTexts(tab)).toEqual(['a', 'b', 'x']);
    expect(stepRedo(tab)).toBe(false);
  });

  it('adds an entry even when the text does not change, and redo walks forward again', () => {
    let tab = edit(createTab('a'), 'a');
    expect(historyTexts(tab)).toEqual(['a', 'a']);
    tab = stepUndo(tab) as DocumentTab;
    expect(stepRedo(tab)).toMatchObject({ historyIndex: 1, content: 'a' });
  });

  it.each([
    ['typing inside a run of the same letter', 'aaaa', 'aaaaa'],
    ['deleting at the start', 'hello', 'ello'],
    ['replacing the middle', 'one two three', 'one 2 three'],
    ['emptying the text', 'gone', ''],
    ['filling an empty text', '', 'new'],
    ['cutting a surrogate pair apart', 'a😀b', 'a\ud83db'],
    ['no change at all', 'same', 'same'],
  ])('a change found by %s takes the text there and back exactly', (_, before, after) => {
    const change = changeBetween(before, after);
    expect(
      before.slice(0, change.at) + change.inserted + before.slice(change.at + change.removed.length),
    ).toBe(after);
    const tab = edit(createTab(before), after);
    expect((stepUndo(tab) as DocumentTab).content).toBe(before);
    expect((stepRedo(stepUndo(tab) as DocumentTab) as DocumentTab).content).toBe(after);
  });

  it.each([
    ['a letter typed inside a line', 'one\ntwo\nthree', 4, 'two', 'twoo'],
    ['a line break typed into a run of breaks', 'a\n\n\nb', 2, '\n', '\n\n'],
    ['lines replaced by the same lines', 'x\ny\nz', 2, 'y', 'y'],
    ['a whole text replaced', 'old', 0, 'old', 'new text'],
    ['a surrogate pair cut apart', 'a😀b', 0, 'a😀b', 'a\ud83db'],
  ])(
    'a change worked out from the edited lines (%s) takes the text there and back, as small as a whole comparison finds',
    (_, before, at, removed, inserted) => {
      const after = before.slice(0, at) + inserted + before.slice(at + removed.length);
      const change = changeAt(at, removed, inserted);
      const whole = changeBetween(before, after);
      expect([change.removed.length, change.inserted.length]).toEqual([
        whole.removed.length,
        whole.inserted.length,
      ]);
      const tab = applyEdit(createTab(before), after, change);
      expect((stepUndo(tab) as DocumentTab).content).toBe(before);
      expect((stepRedo(stepUndo(tab) as DocumentTab) as DocumentTab).content).toBe(after);
    },
  );

  it('keeps only what was typed of a large note, and undo and redo walk every version back and forth', () => {
    const line = '中文 and **bold** text on a line of the note\n';
    const base = line.repeat(5_000);
    const versions = [base];
    let tab = createTab(base);
    for (let i = 0; i < 300; i++) {
      const previous = versions[versions.length - 1];
      const at = (i * 7919) % previous.length;
      const next =
        i % 3 === 2
          ? previous.slice(0, at) + previous.slice(at + 2)
          : previous.slice(0, at) + 'x' + previous.slice(at);
      versions.push(next);
      tab = applyEdit(tab, next);
    }
    expect(tab.history).toHaveLength(HISTORY_LIMIT);
    const stored = tab.history.reduce(
      (sum, entry) => sum + (entry ? entry.removed.length + entry.inserted.length : 0),
      0,
    );
    expect(stored).toBeLessThan(HISTORY_LIMIT * 3);

    const kept = versions.slice(-HISTORY_LIMIT);
    let walked = tab;
    for (let i = kept.length - 2; i >= 0; i--) {
      walked = stepUndo(walked) as DocumentTab;
      expect(walked.content === kept[i]).toBe(true);
    }
    expect(stepUndo(walked)).toBe(false);
    for (let i = 1; i < kept.length; i++) {
      walked = stepRedo(walked) as DocumentTab;
      expect(walked.content === kept[i]).toBe(true);
    }
    expect(stepRedo(walked)).toBe(false);
  });

  it.each([
    ['edited back by hand', (tab: DocumentTab) => edit(tab, 'saved!', 'saved')],
    ['undone back', (tab: DocumentTab) => stepUndo(edit(tab, 'saved!')) as DocumentTab],
  ])('a tab %s to its saved text is saved again', (_, change) => {
    const opened = createTab('saved', 'note.md');
    expect(checkTabUnsaved(opened)).toBe(false);
    expect(checkTabUnsaved(edit(opened, 'saved!'))).toBe(true);
    const back = change(opened);
    expect(checkTabUnsaved(back)).toBe(false);
    expect(back.initialSavedContent).toBe('saved');
  });

  it('does not count a missing tab as unsaved', () => {
    expect(checkTabUnsaved(undefined)).toBe(false);
    expect(checkTabUnsaved(null)).toBe(false);
  });
});

describe('tab ids', () => {
  afterEach(() => vi.restoreAllMocks());

  it('differ for tabs created within the same millisecond', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    const ids = new Set(Array.from({ length: 2_000 }, () => createTab('').id));
    expect(ids.size).toBe(2_000);
    for (const id of ids) expect(Math.floor(id)).toBe(1_700_000_000_000);
  });
});

describe('closing a tab', () => {
  const [a, b, c] = ['a', 'b', 'c'].map((text) => createTab(text));
  const fresh = createTab('');
  const list = (active: DocumentTab, ...tabs: DocumentTab[]): TabList => ({ tabs, activeTabId: active.id });

  it.each([
    ['the only tab', list(a, a), a, [fresh], fresh],
    ['the active middle tab of three', list(b, a, b, c), b, [a, c], c],
    ['the active last tab', list(c, a, b, c), c, [a, b], b],
    ['an inactive tab', list(a, a, b, c), c, [a, b], a],
  ])('%s', (_, before, closed, tabsAfter, activeAfter) => {
    expect(closeTab(before, closed.id, fresh)).toEqual({ tabs: tabsAfter, activeTabId: activeAfter.id });
  });

  it('does nothing for an id no tab has', () => {
    expect(closeTab(list(a, a, b), 42, fresh)).toBe(false);
  });
});

it('leaves the list untouched when no tab holds the active id', () => {
  const before: TabList = { tabs: [createTab('a')], activeTabId: 7 };
  expect(updateActiveTab(before, (tab) => applyEdit(tab, 'x'))).toBe(before);
});

it.each([
  ['page.HTML', true],
  ['C:\\docs\\index.htm', true],
  ['a.Htm', true],
  ['page.xhtml', false],
  ['page.html.md', false],
  ['html', false],
  ['.html', true],
  [null, false],
  [undefined, false],
])('isHtmlFile(%s) is %s', (name, expected) => {
  expect(isHtmlFile(name)).toBe(expected);
});
