import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  HISTORY_LIMIT,
  applyEdit,
  checkTabUnsaved,
  closeTab,
  createTab,
  isHtmlFile,
  stepRedo,
  stepUndo,
  updateActiveTab,
  type DocumentTab,
  type TabList,
} from './documentTab';

function edit(tab: DocumentTab, ...texts: string[]): DocumentTab {
  return texts.reduce(applyEdit, tab);
}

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
    expect(tab.history[0]).toBe('text 51');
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
    expect(tab.history).toEqual(['a', 'b', 'x']);
    expect(stepRedo(tab)).toBe(false);
  });

  it('adds an entry even when the text does not change, and redo walks forward again', () => {
    let tab = edit(createTab('a'), 'a');
    expect(tab.history).toEqual(['a', 'a']);
    tab = stepUndo(tab) as DocumentTab;
    expect(stepRedo(tab)).toMatchObject({ historyIndex: 1, content: 'a' });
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
