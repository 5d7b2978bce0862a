// The keeper over a real (jsdom) text area, rendered as the editor renders it: each slice or
// column it asks for is rendered before the test goes on, and the element's events are passed
// to it as the editor passes them. Layout cannot run here, so sideways scrolling is given the
// widths a laid-out text area would report.
import { afterEach, describe, expect, it } from 'vitest';
import { COLUMN_WINDOW } from './columnWindow';
import { SliceKeeper, type SliceState } from './sliceKeeper';
import { clampRange, sliceAround } from './sliceSelection';
import { fixtureOf, stateOf } from './testing/caretFixture';
import type { LineRange } from './textSlice';
import { buildDisplayModel, type ModelForText } from './useDisplayModel';
import type { ContentChange } from '../workspace/useTabs';

const IMAGE = '![a](data:image/png;base64,AAAA)';
const VIEW_TOP: LineRange = { first: 0, end: 40 };

/** A note of `count` numbered lines with `marked` put in place of line `at`. */
function note(count: number, at: number, marked: string): string {
  return Array.from({ length: count }, (_, i) => (i === at ? marked : `line ${i}`)).join('\n');
}

interface Change {
  text: string;
  beforeFrame: boolean;
}

function editorOf(fixture: string, view: LineRange = VIEW_TOP) {
  const { real, start, end } = stateOf(fixture);
  const area = document.createElement('textarea');
  document.body.append(area);
  area.focus();
  const lines = real.split('\n');
  const page = {
    lines,
    content: real,
    model: buildDisplayModel(lines),
    wanted: sliceAround(lines, view),
    column: 0,
    view,
    tabId: 1,
    ahead: null as ModelForText | null,
    changes: [] as Change[],
    due: false,
  };
  const handleContentChange: ContentChange = (text, next, _change, beforeFrame = false) => {
    page.changes.push({ text, beforeFrame });
    const nextLines = next ?? text.split('\n');
    page.model = page.ahead?.lines === nextLines ? page.ahead.model : buildDisplayModel(nextLines);
    page.ahead = null;
    page.lines = nextLines;
    page.content = text;
    page.due = true;
  };
  const stateNow = (): SliceState => ({
    lines: page.lines,
    content: page.content,
    model: page.model,
    viewNow: () => page.view,
    slice: clampRange(page.wanted, page.lines.length),
    column: page.column,
    handleContentChange,
    tabId: page.tabId,
  });
  const requests = {
    slice: (range: LineRange) => {
      page.wanted = range;
      page.due = true;
    },
    column: (column: number) => {
      if (column === page.column) return;
      page.column = column;
      page.due = true;
    },
  };
  const keeper = new SliceKeeper(requests, stateNow());
  keeper.connect(
    () => area,
    (ahead) => {
      page.ahead = ahead;
    },
  );
  let shownTab = page.tabId;
  /**
   * Renders until the keeper asks for nothing more, as React renders after each request; a
   * selection the render moved is reported afterwards, as the web view reports it.
   */
  const render = () => {
    for (let round = 0; round < 10; round++) {
      const selected = [area.selectionStart, area.selectionEnd].join();
      page.due = false;
      if (page.tabId !== shownTab) keeper.forgetSelection();
      shownTab = page.tabId;
      keeper.rendered(stateNow());
      if ([area.selectionStart, area.selectionEnd].join() !== selected) keeper.selectionChanged();
      if (!page.due) return;
    }
    throw new Error('the slice never settled');
  };
  render();
  keeper.handle.setSelectionRange(start, end);
  render();

  return {
    area,
    keeper,
    page,
    render,
    /** The note with "|" at the caret the page reads through the handle. */
    caret: () => {
      expect(keeper.handle.selectionStart).toBe(keeper.handle.selectionEnd);
      return fixtureOf(page.content, keeper.handle.selectionStart);
    },
    /** The view scrolled to `to`; the slice follows at the next render. */
    scroll: (to: LineRange) => {
      page.view = to;
      keeper.viewScrolled();
      render();
    },
    /** A key typed into the element as the web view types it: before-input, the change, the event. */
    type: (text: string) => {
      keeper.beforeInput();
      area.setRangeText(text, area.selectionStart, area.selectionEnd, 'end');
      keeper.onChange({ currentTarget: area });
    },
    /** The user moved the element's selection (a click, an arrow key). */
    select: (start: number, end = start) => {
      area.setSelectionRange(start, end);
      keeper.selectionChanged();
    },
    holds: (line: string) => area.value.split('\n').includes(line),
    aside: () => area.hasAttribute('data-selection-aside'),
  };
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('the slice of a long note and the selection', () => {
  it('holds the lines of a caret the page sets far from the view, and reads it in whole-text offsets', () => {
    const editor = editorOf(note(1000, 0, '|line 0'));
    const target = editor.page.model.lineStarts[800] + 2;
    editor.keeper.handle.setSelectionRange(target, target);
    editor.render();
    expect(editor.holds('line 800')).toBe(true);
    expect(editor.area.selectionStart).toBeLessThan(target);
    expect(editor.caret()).toBe(note(1000, 800, 'li|ne 800'));
  });

  it('keeps a caret the view scrolled away from aside, and a key brings it back to act on', () => {
    const editor = editorOf(note(1000, 5, 'line| 5'));
    editor.scroll({ first: 600, end: 640 });
    expect(editor.holds('line 5')).toBe(false);
    expect(editor.aside()).toBe(true);
    expect(editor.caret()).toBe(note(1000, 5, 'line| 5'));

    editor.keeper.attachSelection();
    editor.render();
    expect(editor.holds('line 5')).toBe(true);
    expect(editor.aside()).toBe(false);
    editor.type('X');
    editor.render();
    expect(editor.caret()).toBe(note(1000, 5, 'lineX| 5'));
  });

  it('leaves the slice alone while the mouse drags, and follows the view when it is let go', () => {
    const editor = editorOf(note(1000, 3, 'li|ne 3'));
    editor.keeper.mouseDown();
    editor.page.view = { first: 500, end: 540 };
    editor.select(editor.area.selectionStart + 1);
    editor.render();
    expect(editor.holds('line 3')).toBe(true);
    expect(editor.holds('line 520')).toBe(false);
    editor.keeper.mouseUp();
    editor.render();
    expect(editor.holds('line 520')).toBe(true);
  });

  it('does not carry a caret kept aside for one tab into the next', () => {
    const editor = editorOf(note(1000, 5, 'line| 5'));
    editor.scroll({ first: 600, end: 640 });
    expect(editor.aside()).toBe(true);
    editor.page.tabId = 2;
    editor.render();
    editor.keeper.attachSelection();
    editor.render();
    expect(editor.holds('line 5')).toBe(false);
  });

  it('does nothing through a handle whose text area left the page', () => {
    const editor = editorOf(note(100, 3, 'li|ne 3'));
    editor.area.remove();
    const before = editor.page.wanted;
    editor.keeper.handle.setSelectionRange(
      editor.page.model.lineStarts[90],
      editor.page.model.lineStarts[90],
    );
    expect(editor.keeper.handle.mounted).toBe(false);
    expect(editor.page.wanted).toBe(before);
  });
});

describe('typing into the slice', () => {
  it.each<[string, string, string[], string]>([
    ['letters typed within one frame each build on the one before', 'one\ntw|o', ['a', 'b'], 'one\ntwab|o'],
    ['a line break splits the line and grows the slice', 'on|e\ntwo', ['\n', 'x'], 'on\nx|e\ntwo'],
    ['a letter after a picture stays after it', `a\n${IMAGE}|`, ['x'], `a\n${IMAGE}x|`],
  ])('%s', (_name, fixture, keys, expected) => {
    const editor = editorOf(fixture);
    for (const key of keys) editor.type(key);
    expect(editor.keeper.now().content).toBe(stateOf(expected).real);
    editor.render();
    expect(editor.caret()).toBe(expected);
    expect(editor.page.changes).toHaveLength(keys.length);
  });

  it('hands a key that keeps the slice to the tab for the next frame, and one that grows it at once', () => {
    const editor = editorOf('on|e\ntwo');
    editor.type('x');
    editor.type('\n');
    expect(editor.page.changes.map((change) => change.beforeFrame)).toEqual([true, false]);
  });

  it('replaces the whole of a selection the window of columns shows cut', () => {
    const long = 'abcdefghij'.repeat(500);
    const editor = editorOf(`top\n${long.slice(0, 100)}{${long.slice(100, 4000)}}${long.slice(4000)}`);
    // The window follows the selection's moving end, so its start is left out of the element.
    expect(editor.area.value.split('\n')[1].length).toBeLessThanOrEqual(COLUMN_WINDOW);
    editor.type('X');
    editor.render();
    expect(editor.page.content).toBe(`top\n${long.slice(0, 100)}X${long.slice(4000)}`);
    expect(editor.caret()).toBe(`top\n${long.slice(0, 100)}X|${long.slice(4000)}`);
  });
});

describe('an input method composing in the text area', () => {
  it.each<[string, string[], string, number]>([
    ['the committed text lands as one change', ['n', 'ni', '你'], '一你|二', 1],
    ['a cancelled composition changes nothing', ['n', 'ni', ''], '一|二', 0],
  ])('%s', (_name, preEdits, expected, changes) => {
    const editor = editorOf('一|二');
    const at = editor.area.selectionStart;
    editor.keeper.compositionStart();
    for (const text of preEdits) {
      editor.area.setRangeText(text, at, editor.area.value.length - 1, 'end');
      editor.keeper.onChange({ currentTarget: editor.area });
      // A render while composing (the view scrolled, the preview caught up) leaves the element alone.
      editor.keeper.viewScrolled();
      editor.render();
      expect(editor.area.value).toBe('一' + text + '二');
    }
    expect(editor.page.changes).toEqual([]);
    editor.keeper.compositionEnd();
    editor.render();
    expect(editor.page.changes).toHaveLength(changes);
    expect(editor.caret()).toBe(expected);
    expect(editor.area.value).toBe(stateOf(expected).real);
  });

  it('leaves the element alone when the tab text changes from outside during a composition', () => {
    const editor = editorOf('one|');
    editor.keeper.compositionStart();
    editor.area.setRangeText('ni', 3, 3, 'end');
    editor.page.content = 'one more';
    editor.page.lines = ['one more'];
    editor.page.model = buildDisplayModel(editor.page.lines);
    editor.render();
    expect(editor.area.value).toBe('oneni');
  });
});

describe('the window of columns on long lines', () => {
  const PX = 8;
  const long = 'abcdefghij'.repeat(1000);

  /** Gives the element the widths a laid-out text area of 100 columns would report. */
  function laidOut(area: HTMLTextAreaElement) {
    Object.defineProperty(area, 'clientWidth', { get: () => 100 * PX });
    Object.defineProperty(area, 'scrollWidth', { get: () => area.value.split('\n')[1].length * PX });
  }

  it('follows a view scrolled sideways, and a key takes it back to the caret', () => {
    const editor = editorOf(`top\n${long.slice(0, 10)}|${long.slice(10)}\nend`);
    laidOut(editor.area);
    const row = () => editor.area.value.split('\n')[1];
    expect(row().startsWith(long.slice(0, COLUMN_WINDOW))).toBe(true);

    editor.area.scrollLeft = 450 * PX;
    editor.keeper.sideScroll();
    editor.render();
    const column = editor.page.column;
    expect(column).toBeGreaterThan(0);
    expect(row()).toBe(long.slice(column, column + COLUMN_WINDOW));
    // The text in view stays where it was: the element scrolled back by the window's move.
    expect(editor.area.scrollLeft).toBe((450 - column) * PX);
    // The caret the window left out is out of view, and still where the user left it.
    expect(editor.aside()).toBe(true);
    expect(editor.caret()).toBe(`top\n${long.slice(0, 10)}|${long.slice(10)}\nend`);

    editor.keeper.attachSelection();
    editor.render();
    expect(editor.page.column).toBe(0);
    expect(row().startsWith(long.slice(0, COLUMN_WINDOW))).toBe(true);
    expect(editor.area.selectionStart).toBe(4 + 10);
  });

  it('keeps the window while an input method composes, however the view scrolls', () => {
    const editor = editorOf(`top\n${long.slice(0, 10)}|${long.slice(10)}\nend`);
    laidOut(editor.area);
    editor.keeper.compositionStart();
    editor.area.scrollLeft = 450 * PX;
    editor.keeper.sideScroll();
    editor.render();
    expect(editor.page.column).toBe(0);
  });
});
