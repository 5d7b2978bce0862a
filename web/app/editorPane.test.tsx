import { act, render, screen, fireEvent } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { PageContexts, type PageState } from './testing/pageContexts';
import { useSettings } from '../workspace/useSettings';
import { useTabs } from '../workspace/useTabs';
import { tabsView } from '../workspace/testing/tabsView';
import { useCallback, useEffect } from 'react';
import { useKeyDispatcher } from '../commands/keyDispatcher';
import { registerCommands, runCommand } from '../commands/registry';
import { pageCommands, type PageCommandTargets } from './pageCommands';
import { useEditingCommands } from '../editor/editingCommands';
import { usePreviewSlice } from '../preview/previewSlice';
import { useToast } from '../workspace/useToast';
import { ModalFrame } from '../ui/ModalFrame';
import { CopyButton } from '../ui/CopyButton';
import { EditorPane } from '../editor/EditorPane';
import { useCopyFlag } from '../ui/useCopyFlag';
import { useEditorSlice } from '../editor/useEditorSlice';
import { PLAIN_LINE_LENGTH } from '../editor/plainDrawing';
import { MARGIN_CHARACTERS } from '../editor/textSlice';
import { PREVIEW_COPY_TITLE } from '../preview/richCopy';
import { COLUMN_SLACK, COLUMN_WINDOW } from '../editor/columnWindow';
import { HELD_OVERSCAN_CHARACTERS } from '../editor/visibleWindow';

const IMG_A = '![a](data:image/png;base64,AAAA)';
const IMG_B = '![b](data:image/png;base64,BBBB)';

// The page's own tab and settings state around the pane, without the rest of the page.
let context: PageState;
/** Operations of other subsystems a test puts into the page's context. */
let neighbours: Record<string, unknown> = {};
afterEach(() => {
  neighbours = {};
});
function Page() {
  const toast = useToast();
  const settings = useSettings(toast.showToast);
  const tabs = useTabs('');
  const editor = useEditorSlice(settings.slice.editorFontSize);
  const preview = usePreviewSlice();
  context = {
    ...toast.slice,
    ...settings.slice,
    ...tabs.slice,
    ...editor.slice,
    ...preview.slice,
    showPreview: false,
    ...neighbours,
  } as PageState;
  // The page's keys: its undo and redo, the editor's own commands, the one key listener.
  useEffect(() => registerCommands(pageCommands(() => ({ tabs: tabs.slice }) as PageCommandTargets)), [tabs]);
  useEditingCommands({
    handleInsert: (before, after) => editor.slice.editorActions.current?.insert(before, after),
    handleSelectAll: () => editor.slice.editorActions.current?.selectAll(),
    canEdit: () => editor.slice.editorActions.current !== null,
    handleClearContent() {},
    openCompletion() {},
    validateMarkdown() {},
    insertCompletion() {},
  });
  useKeyDispatcher(useCallback(() => settings.slice.shortcuts, [settings.slice.shortcuts]));
  // The exports' rich copy, when a test offers one.
  const { handleCopyRichText } = neighbours as { handleCopyRichText?: () => unknown };
  useEffect(
    () =>
      handleCopyRichText &&
      registerCommands([{ id: 'copyRichText', label: PREVIEW_COPY_TITLE, run: () => handleCopyRichText() }]),
    [handleCopyRichText],
  );
  return (
    <PageContexts value={context}>
      <EditorPane />
    </PageContexts>
  );
}

const textArea = () => screen.getByTestId('editor-textarea') as HTMLTextAreaElement;
const current = () => tabsView(context.tabStore);
const content = () => current().activeTab?.content;
const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;

/** What the browser does for typing or pasting: replace the selection, caret after the text. */
function type(inserted: string, from = textArea().selectionStart, to = textArea().selectionEnd) {
  const area = textArea();
  const value = area.value.slice(0, from) + inserted + area.value.slice(to);
  act(() => {
    area.dispatchEvent(new InputEvent('beforeinput', { bubbles: true, cancelable: true }));
    setValue.call(area, value);
    area.setSelectionRange(from + inserted.length, from + inserted.length);
    area.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
/** A click, or a drag, that leaves this selection in the text area. */
const select = (from: number, to = from) => {
  fireEvent.mouseDown(textArea());
  textArea().setSelectionRange(from, to);
  fireEvent.mouseUp(window);
};
const key = (k: string, mods: { shiftKey?: boolean } = {}) =>
  act(() => {
    fireEvent.keyDown(textArea(), { key: k, ctrlKey: true, ...mods });
  });

function openDocument(lines: string[]) {
  render(<Page />);
  type(lines.join('\n'), 0, 0);
}

describe('editing through the text area', () => {
  it('shows fold texts and keeps image lines through edits that move them, undo included', () => {
    const doc = ['intro', IMG_A, 'middle', IMG_B, 'end'];
    openDocument(doc);
    expect(textArea().value).toBe('intro\n[图片: a]\nmiddle\n[图片: b]\nend');

    select(5);
    type('\n');
    expect(content()).toBe(['intro', '', IMG_A, 'middle', IMG_B, 'end'].join('\n'));
    key('z');
    expect(content()).toBe(doc.join('\n'));

    const shown = textArea().value;
    type('', shown.indexOf('middle'), shown.indexOf('middle') + 'middle\n'.length);
    expect(content()).toBe(['intro', IMG_A, IMG_B, 'end'].join('\n'));
    key('z');
    expect(content()).toBe(doc.join('\n'));
    key('Z', { shiftKey: true });
    expect(content()).toBe(['intro', IMG_A, IMG_B, 'end'].join('\n'));
  });

  it('folds a line as soon as its reference is complete and keeps the caret after it', () => {
    openDocument(['x', '![a](b', 'y']);
    type(')', 'x\n![a](b'.length, 'x\n![a](b'.length);
    expect(content()).toBe('x\n![a](b)\ny');
    expect(textArea().value).toBe('x\n[图片: a]\ny');
    expect(textArea().selectionStart).toBe('x\n[图片: a]'.length);
  });

  it('keeps text typed after a fold text on its line, in view; undo takes it back in one step', () => {
    openDocument(['x', IMG_A]);
    type('!', textArea().value.length);
    expect(content()).toBe(`x\n${IMG_A}!`);
    expect(textArea().value).toBe('x\n[图片: a]!');
    // The line now holds more than its picture: no card hides the typed text.
    expect(screen.queryAllByTestId('image-card')).toHaveLength(0);
    key('z');
    expect(content()).toBe(`x\n${IMG_A}`);
  });

  it('holds the focus at start, after another document comes in and after a dialog closes', async () => {
    openDocument(['first']);
    expect(document.activeElement).toBe(textArea());
    const other = document.createElement('input');
    document.body.append(other);
    onTestFinished(() => other.remove());
    other.focus();
    act(() => context.handleNewFile());
    expect(document.activeElement).toBe(textArea());

    // A dialog's button had the focus and is gone with its dialog.
    const dialog = render(
      <ModalFrame
        darkMode={false}
        shade={{ light: 40, dark: 50 }}
        zIndex={9999}
        maxWidth={300}
        onDismiss={() => undefined}
        testId="d"
      >
        <button type="button">ok</button>
      </ModalFrame>,
    );
    screen.getByText('ok').focus();
    expect(document.activeElement).not.toBe(textArea());
    dialog.unmount();
    await act(() => Promise.resolve());
    expect(document.activeElement).toBe(textArea());
  });

  it('keeps a scroll position per tab and opens a new tab at its top', () => {
    openDocument(Array.from({ length: 400 }, (_, i) => `line ${i}`));
    const firstId = current().activeTabId;
    const scroller = screen.getByTestId('editor-scroll');
    scroller.scrollTop = 2400;
    fireEvent.scroll(scroller);
    act(() => context.handleNewFile());
    expect(screen.getByTestId('editor-scroll').scrollTop).toBe(0);
    act(() => context.switchTab(firstId));
    expect(screen.getByTestId('editor-scroll').scrollTop).toBe(2400);
  });

  it('puts the caret at the change after undo and redo', async () => {
    openDocument(['first line', 'second line', 'third line']);
    const at = textArea().value.indexOf('second') + 'second'.length;
    select(at);
    type('XYZ');
    select(0);
    key('z');
    expect(content()).toBe('first line\nsecond line\nthird line');
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([at, at]);
    select(textArea().value.length);
    key('Z', { shiftKey: true });
    expect(content()).toBe('first line\nsecondXYZ line\nthird line');
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    const end = at + 'XYZ'.length;
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([end, end]);
  });

  it('joins the line after an image line into it with Backspace, keeping both', () => {
    openDocument(['intro', IMG_A, 'text']);
    const at = textArea().value.indexOf('text');
    select(at);
    fireEvent.keyDown(textArea(), { key: 'Backspace' });
    type('', at - 1, at);
    expect(content()).toBe(`intro\n${IMG_A}text`);
    expect(textArea().value).toBe('intro\n[图片: a]text');
    key('z');
    expect(content()).toBe(`intro\n${IMG_A}\ntext`);
  });

  it('selects a picture on the first Backspace after it and deletes it on the second', () => {
    openDocument(['intro', IMG_A, 'end']);
    const fold = '[图片: a]';
    const start = textArea().value.indexOf(fold);
    select(start + fold.length);
    const first = fireEvent.keyDown(textArea(), { key: 'Backspace' });
    // The key's own deletion is held back; the whole fold text is selected and the card shows it.
    expect(first).toBe(false);
    expect([textArea().selectionStart, textArea().selectionEnd]).toEqual([start, start + fold.length]);
    expect(screen.getByTestId('image-card').getAttribute('data-selected')).toBe('true');
    expect(content()).toBe(`intro\n${IMG_A}\nend`);
    // The second press deletes the selection, and with it the picture.
    expect(fireEvent.keyDown(textArea(), { key: 'Backspace' })).toBe(true);
    type('', start, start + fold.length);
    expect(content()).toBe('intro\n\nend');
    key('z');
    expect(content()).toBe(`intro\n${IMG_A}\nend`);
  });

  it('wraps the selection in the real text for the bold key', async () => {
    openDocument(['ab', IMG_A, 'cd']);
    select(textArea().value.indexOf('cd'), textArea().value.length);
    key('b');
    expect(content()).toBe(`ab\n${IMG_A}\n**cd**`);
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    expect(textArea().selectionStart).toBe(textArea().value.length);
  });

  it('shows each tab its own text and edits the active one', () => {
    openDocument(['first tab']);
    const firstId = current().activeTabId;
    act(() => context.handleNewFile());
    expect(textArea().value).toBe('');
    type('second');
    act(() => context.switchTab(firstId));
    expect(textArea().value).toBe('first tab');
    type('!', textArea().value.length, textArea().value.length);
    expect(current().tabs.map((tab) => tab.content)).toEqual(['first tab!', 'second']);
  });

  it('registers its text area and scroll container under the active tab', () => {
    openDocument(['x']);
    const id = current().activeTabId;
    expect(context.editorRefs.current[id]?.element).toBe(textArea());
    expect(context.editorScrollRefs.current[id]).toBe(screen.getByTestId('editor-scroll'));
  });
});

describe('while no text area is shown', () => {
  it('the handle and the editor commands do nothing, and answer again once it is back', () => {
    openDocument(['plain']);
    const id = current().activeTabId;
    const handle = context.editorRefs.current[id]!;
    act(() => context.toggleTabReadOnly(id));
    expect(screen.queryByTestId('editor-textarea')).toBeNull();
    expect(handle.mounted).toBe(false);
    act(() => {
      handle.setSelectionRange(0, 5);
      handle.select();
    });
    expect(runCommand('bold')).toBe(false);
    expect(content()).toBe('plain');

    act(() => context.toggleTabReadOnly(id));
    const again = context.editorRefs.current[id]!;
    expect(again.mounted).toBe(true);
    act(() => again.setSelectionRange(0, 5));
    expect(runCommand('bold')).toBe(true);
    expect(content()).toBe('**plain**');
  });
});

describe('input-method composition', () => {
  /** What the engine does while composing: the element holds the pre-edit text at the caret. */
  function preEdit(before: string, composed: string, after = '') {
    const area = textArea();
    act(() => {
      setValue.call(area, before + composed + after);
      area.setSelectionRange(before.length + composed.length, before.length + composed.length);
      area.dispatchEvent(new InputEvent('input', { bubbles: true, isComposing: true }));
    });
  }
  const history = () => current().activeTab!.history.length;

  it.each([
    ['the input before compositionend', true],
    ['compositionend before the last input', false],
  ])('lands the committed text once, as one undo step, with %s', (_, inputFirst) => {
    openDocument(['第一行', IMG_A, '尾']);
    const start = content()!;
    const before = textArea().value;
    const entries = history();
    act(() => {
      fireEvent.compositionStart(textArea());
    });
    preEdit(before, 'n');
    preEdit(before, 'ni');
    preEdit(before, 'ni h');
    expect(content()).toBe(start);
    // Something else re-renders the editor mid-composition: the element keeps the pre-edit text.
    act(() => context.markSaved(current().activeTabId, start));
    expect(textArea().value).toBe(`${before}ni h`);

    // The engine commits: the element holds the committed text at compositionend either way.
    if (inputFirst) preEdit(before, '你好');
    else act(() => setValue.call(textArea(), `${before}你好`));
    act(() => {
      fireEvent.compositionEnd(textArea());
    });
    if (!inputFirst) act(() => void textArea().dispatchEvent(new Event('input', { bubbles: true })));
    expect(content()).toBe(`${start}你好`);
    expect(content()!.split('\n')[1]).toBe(IMG_A);
    expect(history()).toBe(entries + 1);
    act(() => context.handleUndo());
    expect(content()).toBe(start);
  });

  it('a cancelled composition changes nothing', () => {
    openDocument(['abc']);
    const entries = history();
    act(() => {
      fireEvent.compositionStart(textArea());
    });
    preEdit('abc', 'x');
    preEdit('abc', '');
    act(() => {
      fireEvent.compositionEnd(textArea());
    });
    expect(content()).toBe('abc');
    expect(history()).toBe(entries);
  });
});

describe('a long document', () => {
  const doc = Array.from({ length: 2000 }, (_, i) => (i === 1200 ? IMG_A : `line ${i}`));
  const handle = () => context.editorRefs.current[current().activeTabId]!;
  const offsetOfLine = (line: number) =>
    doc.slice(0, line).reduce((sum, text, i) => sum + (i === 1200 ? '[图片: a]'.length : text.length) + 1, 0);
  const heldFirstLine = () => Number.parseFloat(textArea().style.top) / 24;
  async function scrollToLine(line: number) {
    const scroller = screen.getByTestId('editor-scroll');
    scroller.scrollTop = line * 24;
    fireEvent.scroll(scroller);
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }

  it('keeps only the lines around the view in the text area and edits the right line', () => {
    openDocument(doc);
    expect(textArea().value.split('\n').length).toBeLessThan(200);
    select('line 0\nline 1\nline 2\n'.length);
    type('X');
    const lines = content()!.split('\n');
    expect(lines).toHaveLength(2000);
    expect(lines[3]).toBe('Xline 3');
    expect(lines[1200]).toBe(IMG_A);
    // The handle speaks for the whole display text; the element holds one stretch of it.
    const display = doc.map((text, i) => (i === 1200 ? '[图片: a]' : i === 3 ? `X${text}` : text)).join('\n');
    expect(handle().value).toBe(display);
    expect(display.indexOf(textArea().value)).toBe(0);
  });

  it('follows scrolling, and puts a caret left behind back before a key acts', async () => {
    openDocument(doc);
    select('line 0\nline 1\n'.length);
    const caret = handle().selectionStart;
    await scrollToLine(1500);
    expect(heldFirstLine()).toBeGreaterThan(1000);
    expect(handle().selectionStart).toBe(caret);

    act(() => {
      fireEvent.keyDown(textArea(), { key: 'y' });
    });
    expect(heldFirstLine()).toBeLessThanOrEqual(2);
    type('y');
    expect(content()!.split('\n')[2]).toBe('yline 2');
  });

  it('puts the caret back where a cut image line was, and a jump right after it is not undone', async () => {
    openDocument(doc);
    const from = offsetOfLine(1199);
    const clipboardData = { setData: vi.fn() };
    act(() => handle().setSelectionRange(from, offsetOfLine(1201)));
    act(() => {
      fireEvent.cut(textArea(), { clipboardData });
    });
    expect(clipboardData.setData).toHaveBeenCalledWith('text/plain', `line 1199\n${IMG_A}\n`);
    expect(handle().selectionStart).toBe(from);
    // Ctrl+End before the next frame, then the frame, then a key.
    key('End');
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    expect(handle().selectionStart).toBe(handle().value.length);
    type('!');
    expect(content()!.split('\n')).toEqual([...doc.slice(0, 1199), ...doc.slice(1201, 1999), 'line 1999!']);
  });

  it('selects the whole text with Ctrl+A, and typing replaces all of it', () => {
    openDocument(doc);
    key('a');
    expect([handle().selectionStart, handle().selectionEnd]).toEqual([0, handle().value.length]);
    type('new');
    expect(content()).toBe('new');
  });

  it('moves to the very end with Ctrl+End and wraps a far selection for the bold key', async () => {
    openDocument(doc);
    key('End');
    expect(handle().selectionStart).toBe(handle().value.length);
    expect(textArea().value.endsWith('line 1999')).toBe(true);

    act(() => handle().setSelectionRange(offsetOfLine(1500), offsetOfLine(1500) + 'line 1500'.length));
    key('b');
    expect(content()!.split('\n')[1500]).toBe('**line 1500**');
    expect(content()!.split('\n')[1200]).toBe(IMG_A);
  });

  it('keeps a composition at the end of the note while the view scrolls away and back', async () => {
    openDocument(doc);
    key('End');
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    const before = textArea().value;
    const caret = textArea().selectionEnd;
    act(() => {
      fireEvent.compositionStart(textArea());
    });
    act(() => {
      setValue.call(textArea(), `${before}zhong`);
      textArea().setSelectionRange(caret + 5, caret + 5);
      textArea().dispatchEvent(new InputEvent('input', { bubbles: true, isComposing: true }));
    });
    await scrollToLine(100);
    expect(textArea().value).toBe(`${before}zhong`);
    await scrollToLine(1990);
    act(() => {
      setValue.call(textArea(), `${before}中`);
      textArea().setSelectionRange(caret + 1, caret + 1);
      fireEvent.compositionEnd(textArea());
    });
    const lines = content()!.split('\n');
    expect(lines[1999]).toBe('line 1999中');
    expect(lines).toHaveLength(2000);
    expect(lines[1200]).toBe(IMG_A);
  });
});

describe('layers', () => {
  it('sizes a three-line document to 20 lines and numbers its lines', () => {
    openDocument(['a', 'b', 'c']);
    expect(screen.getByTestId('editor-content').style.height).toBe(`${20 * 24}px`);
    expect(screen.getByTestId('editor-gutter').textContent).toBe('123');
  });

  it('draws only the window of lines and the cards of the image lines among them', () => {
    const doc = Array.from({ length: 100 }, (_, i) => (i === 20 ? IMG_A : i === 80 ? IMG_B : `line ${i}`));
    openDocument(doc);
    const drawn = screen.getByTestId('editor-highlight').firstElementChild!.children;
    // Nothing measured yet: an 800 px window of 24 px lines and 12 lines of overscan.
    expect(drawn.length).toBe(Math.ceil(800 / 24) + 12);
    const cards = screen.getAllByTestId('image-card');
    expect(cards).toHaveLength(1);
    expect(cards[0].style.top).toBe(`${8 + 20 * 24}px`);
    expect(screen.getByTestId('image-card-number').textContent).toBe('21');
    expect(cards[0].textContent).toContain('📷 a');
  });
});

describe('very long lines', () => {
  const rows = () => screen.getByTestId('editor-highlight').firstElementChild!.children;
  const handle = () => context.editorRefs.current[current().activeTabId]!;

  it('draws a line too long to highlight plainly in the text area, and colours again once it is gone', () => {
    const huge = 'word '.repeat(PLAIN_LINE_LENGTH / 5 + 1);
    openDocument(['# title', huge, 'tail']);
    expect(textArea().hasAttribute('data-plain')).toBe(true);
    expect(textArea().style.color).not.toBe('transparent');
    expect(rows()).toHaveLength(0);
    // Typing still lands in the real line, and undo takes it back.
    select('# title\n'.length);
    type('X');
    expect(content()).toBe(`# title\nX${huge}\ntail`);
    act(() => void runCommand('undo'));
    expect(content()).toBe(`# title\n${huge}\ntail`);
    // Cut down below the limit, the line is highlighted again.
    act(() => handle().setSelectionRange('# title\n'.length, '# title\n'.length + huge.length - 10));
    type('');
    expect(textArea().hasAttribute('data-plain')).toBe(false);
    expect(textArea().style.color).toBe('transparent');
    expect(rows()).toHaveLength(3);
  });

  it('keeps colouring the lines around a picture whose data address is longer than that', () => {
    const photo = `![p](data:image/jpeg;base64,${'A'.repeat(PLAIN_LINE_LENGTH)})`;
    openDocument(['# title', photo, '**tail**']);
    expect(textArea().hasAttribute('data-plain')).toBe(false);
    expect(rows()).toHaveLength(3);
    expect(rows()[0].querySelector('.md-heading')).not.toBeNull();
    expect(rows()[2].querySelector('.md-bold')).not.toBeNull();
  });

  it('keeps the text area to the lines in view when each line is thousands of characters long', () => {
    const row = '|' + ' x |'.repeat(1_000);
    openDocument(Array.from({ length: 500 }, () => row));
    const held = textArea().value.split('\n').length;
    // Before measuring, 34 lines of an 800 px window are in view; overscan and margins each get
    // what their budgets allow for lines cut to the window of columns, far fewer than the 46
    // drawn lines and 30 margin lines.
    const budgetLines = Math.floor(HELD_OVERSCAN_CHARACTERS / (COLUMN_WINDOW + 1));
    const marginLines = Math.floor(MARGIN_CHARACTERS / (COLUMN_WINDOW + 1));
    expect(held).toBeGreaterThanOrEqual(34);
    expect(held).toBeLessThanOrEqual(34 + budgetLines + marginLines);
    expect(
      Math.max(
        ...textArea()
          .value.split('\n')
          .map((line) => line.length),
      ),
    ).toBeLessThanOrEqual(COLUMN_WINDOW);
    expect(screen.getByTestId('editor-highlight').firstElementChild!.children).toHaveLength(46);
    act(() => handle().setSelectionRange(5, 5));
    type('Q');
    expect(content()!.split('\n')[0]).toBe(row.slice(0, 5) + 'Q' + row.slice(5));
    expect(content()!.split('\n')).toHaveLength(500);
  });
});

describe('a line held as a window of columns', () => {
  const long = 'abcdefghij'.repeat(500);
  const doc = ['# title', long, 'short line'];
  const lineStart = '# title\n'.length;
  const handle = () => context.editorRefs.current[current().activeTabId]!;
  const rows = () => screen.getByTestId('editor-highlight').firstElementChild!.children;
  const heldLines = () => textArea().value.split('\n');
  /** The window's first column, read from where the element holds the caret of line 1. */
  const windowColumn = () =>
    handle().selectionEnd - lineStart - (textArea().selectionEnd - heldLines()[0].length - 1);
  const press = (key: string, shiftKey = false) =>
    act(() => {
      fireEvent.keyDown(textArea(), { key, shiftKey });
    });

  it('holds the columns around the caret, and typing and undo change the whole line', () => {
    openDocument(doc);
    act(() => handle().setSelectionRange(lineStart + 3_000, lineStart + 3_000));
    expect(handle().selectionStart).toBe(lineStart + 3_000);
    const column = windowColumn();
    expect(3_000 - column).toBeGreaterThanOrEqual(COLUMN_SLACK);
    expect(column + COLUMN_WINDOW - 3_000).toBeGreaterThanOrEqual(COLUMN_SLACK);
    // Every held line shows the same columns: the short ones end before them.
    expect(heldLines()).toEqual(['', long.slice(column, column + COLUMN_WINDOW), '']);
    expect(handle().value).toBe(doc.join('\n'));

    type('Q');
    const typed = long.slice(0, 3_000) + 'Q' + long.slice(3_000);
    expect(content()).toBe(['# title', typed, 'short line'].join('\n'));
    expect(handle().selectionStart).toBe(lineStart + 3_001);
    expect(rows()[1].textContent!.slice(0, 200)).toBe(typed.slice(column, column + 200));
    act(() => void runCommand('undo'));
    expect(content()).toBe(doc.join('\n'));
  });

  it("moves the window as the caret nears its edge, and Home and End reach the line's own ends", () => {
    openDocument(doc);
    act(() => handle().setSelectionRange(lineStart + 100, lineStart + 100));
    expect(windowColumn()).toBe(0);
    // The caret moved by the user to a few columns before the window's right edge.
    const near = lineStart + COLUMN_WINDOW - 10;
    select(heldLines()[0].length + 1 + COLUMN_WINDOW - 10);
    expect(handle().selectionStart).toBe(near);
    expect(windowColumn()).toBeGreaterThan(0);
    expect(textArea().selectionStart - heldLines()[0].length - 1).toBeGreaterThanOrEqual(COLUMN_SLACK);

    press('End');
    expect([handle().selectionStart, handle().selectionEnd]).toEqual([
      lineStart + long.length,
      lineStart + long.length,
    ]);
    expect(heldLines()[1]).toBe(long.slice(windowColumn()));
    press('Home');
    expect(handle().selectionStart).toBe(lineStart);
    expect(heldLines()[1]).toBe(long.slice(0, COLUMN_WINDOW));
  });

  it('folds a picture whose long reference the last typed character completes, caret after it', () => {
    const open = `![a](data:image/png;base64,${'A'.repeat(3_000)}`;
    openDocument(['# title', `${open} and text`, 'short line']);
    act(() => handle().setSelectionRange(lineStart + open.length, lineStart + open.length));
    type(')');
    expect(content()).toBe(['# title', `${open}) and text`, 'short line'].join('\n'));
    expect(heldLines()).toEqual(['# title', '[图片: a] and text', 'short line']);
    expect(handle().selectionStart).toBe(lineStart + '[图片: a]'.length);
  });

  it('copies and replaces a selection wider than the window as a whole', () => {
    openDocument(doc);
    act(() => handle().setSelectionRange(lineStart + 100, lineStart + 100));
    press('End', true);
    expect([handle().selectionStart, handle().selectionEnd]).toEqual([
      lineStart + 100,
      lineStart + long.length,
    ]);
    const clipboardData = { setData: vi.fn() };
    act(() => {
      fireEvent.copy(textArea(), { clipboardData });
    });
    expect(clipboardData.setData).toHaveBeenCalledWith('text/plain', long.slice(100));
    type('Z');
    expect(content()).toBe(['# title', long.slice(0, 100) + 'Z', 'short line'].join('\n'));
  });

  it('keeps the end of a selection the window left out while Shift and an arrow move the other', () => {
    openDocument(doc);
    act(() => handle().setSelectionRange(lineStart + 100, lineStart + 100));
    press('End', true);
    /** What the text area does for an arrow key: it moves its own selection, then reports it. */
    const moveTo = (start: number, end: number) =>
      act(() => {
        textArea().setSelectionRange(start, end);
        document.dispatchEvent(new Event('selectionchange'));
      });
    const [start, end] = [textArea().selectionStart, textArea().selectionEnd];
    moveTo(start, end - 1);
    expect([handle().selectionStart, handle().selectionEnd]).toEqual([
      lineStart + 100,
      lineStart + long.length - 1,
    ]);
    // An arrow alone collapses the selection to its real start, far outside the window it was in.
    moveTo(start, start);
    expect([handle().selectionStart, handle().selectionEnd]).toEqual([lineStart + 100, lineStart + 100]);
    type('Y');
    expect(content()!.split('\n')[1]).toBe(long.slice(0, 100) + 'Y' + long.slice(100));
  });

  it("keeps a composition near the window's edge as it is, and lands its commit in the whole line", () => {
    openDocument(doc);
    const caret = lineStart + COLUMN_WINDOW - COLUMN_SLACK - 2;
    act(() => handle().setSelectionRange(caret, caret));
    const before = textArea().value;
    const local = textArea().selectionStart;
    const compose = (text: string, event: 'input' | 'compositionend') =>
      act(() => {
        setValue.call(textArea(), before.slice(0, local) + text + before.slice(local));
        textArea().setSelectionRange(local + text.length, local + text.length);
        if (event === 'compositionend') fireEvent.compositionEnd(textArea());
        else textArea().dispatchEvent(new InputEvent('input', { bubbles: true, isComposing: true }));
      });
    act(() => {
      fireEvent.compositionStart(textArea());
    });
    compose('zhong', 'input');
    // The pre-edit brought the caret within the slack; a render in between moves nothing.
    select(local + 5);
    act(() => context.markSaved(current().activeTabId, content()!));
    expect(textArea().value).toBe(before.slice(0, local) + 'zhong' + before.slice(local));
    compose('中', 'compositionend');
    const at = caret - lineStart;
    expect(content()).toBe(['# title', long.slice(0, at) + '中' + long.slice(at), 'short line'].join('\n'));
    expect(handle().selectionStart).toBe(caret + 1);
  });
});

describe('rich copy from the views', () => {
  it('is offered once a copy operation exists, and its badge outlasts a change of view', async () => {
    const copyRich = vi.fn(async () => true);
    neighbours = { handleCopyRichText: copyRich, showPreview: true };
    openDocument(['# rich']);
    const button = screen.getByTitle('复制预览为富文本（所见即所得）');
    await act(async () => {
      fireEvent.click(button);
    });
    expect(copyRich).toHaveBeenCalledTimes(1);
    act(() => context.toggleTabReadOnly(current().activeTabId));
    expect(screen.getByTitle('复制阅读内容为富文本（所见即所得）').textContent).toBe('已复制');
  });

  it('is not offered without one', () => {
    neighbours = { showPreview: true };
    openDocument(['# plain']);
    expect(screen.queryByTitle('复制预览为富文本（所见即所得）')).toBeNull();
  });
});

describe('copy flag', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function Copier({ operation }: { operation: () => unknown }) {
    const [copied, copy] = useCopyFlag(operation);
    return <CopyButton onClick={copy} copied={copied} darkMode={false} title="复制" />;
  }
  const label = () => screen.getByRole('button').textContent;
  const click = () => act(async () => fireEvent.click(screen.getByRole('button')));

  it('stays up until 1,500 ms after the last of two successful copies', async () => {
    render(<Copier operation={async () => true} />);
    await click();
    expect(label()).toBe('已复制');
    await act(async () => vi.advanceTimersByTime(1000));
    await click();
    await act(async () => vi.advanceTimersByTime(1499));
    expect(label()).toBe('已复制');
    await act(async () => vi.advanceTimersByTime(1));
    expect(label()).toBe('复制');
  });

  it('stays down when the copy reports failure', async () => {
    render(<Copier operation={async () => false} />);
    await click();
    expect(label()).toBe('复制');
  });
});
