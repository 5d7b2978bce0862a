import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryWorkspace } from '../extras/testing/memoryWorkspace';
import { EDIT_REFUSED_TOASTS } from '../../workspace/useTabs';
import {
  FORMATTED_TOAST,
  formatCodeBlock,
  NOTHING_SELECTED_TOAST,
  REINDENTED_TOAST,
} from './formatCodeBlock';
import { basicReindent, parserForFence, planFormat } from './formatPlan';
import { loadFormatter, type FormatCode } from './prettierLoader';

afterEach(() => vi.restoreAllMocks());

/** Selects `selected` (its first occurrence) in the active tab. */
function select(ws: MemoryWorkspace, selected: string) {
  const value = ws.editorSelection()!.value;
  const start = value.indexOf(selected);
  ws.selection = { start, end: start + selected.length };
}

describe('format plan', () => {
  it.each([
    ['```js\n', 'babel'],
    ['```HTML\n', 'html'],
    ['```xml  \n', 'html'],
    ['```scss\n', 'css'],
    ['```less\n', 'css'],
    ['```css\n\nx\n', 'babel'],
    ['```python\n', 'babel'],
    ['```\n', 'babel'],
    ['text\n', 'babel'],
  ])('text before %j chooses %s', (before, parser) => {
    expect(parserForFence(before)).toBe(parser);
  });

  it('maps a selection across folded image lines to the real text and takes the indentation above', () => {
    const real = '![p](data:image/png;base64,AAAA)\n    if (x) {\n\n  a(1)\n}';
    const display = real.replace(/^!.*$/m, '[图片: p]');
    const start = display.indexOf('  a(1)');
    const plan = planFormat(display, start, display.length, real)!;
    expect(plan.selected).toBe('  a(1)\n}');
    expect(plan.before.endsWith('if (x) {\n\n')).toBe(true);
    expect(plan.indent).toBe('    ');
    expect(planFormat(display, start - 1, start - 1, real)).toBeNull();
  });

  it('re-indents plainly: first line kept, blank lines emptied, the rest two spaces in', () => {
    expect(basicReindent('a\n  \nb')).toBe('a\n\n  b');
  });
});

describe('formatting the selected code', () => {
  it('formats JavaScript after a js fence with the real formatter', async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('```js\nconst a = {b:1}\n```');
    select(ws, 'const a = {b:1}');
    expect(await formatCodeBlock(ws, loadFormatter)).toBe(true);
    expect(ws.tab(id).content).toBe('```js\nconst a = { b: 1 };\n```');
    expect(ws.toasts).toEqual([FORMATTED_TOAST]);
  });

  it('indents every result line but the first like the line above the selection', async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('- item\n  ```json\n  {"a":1,"b":[1,2]}\n  ```');
    select(ws, '{"a":1,"b":[1,2]}');
    const format: FormatCode = async () => '{\n  "a": 1\n}\n';
    await formatCodeBlock(ws, async () => format);
    expect(ws.tab(id).content).toBe('- item\n  ```json\n  {\n    "a": 1\n  }\n  ```');
  });

  it('falls back to plain re-indentation when the code does not parse', async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('a {\ncolor: red\n}');
    select(ws, 'a {\ncolor: red\n}');
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await formatCodeBlock(ws, loadFormatter);
    expect(ws.tab(id).content).toBe('a {\n  color: red\n  }');
    expect(ws.toasts).toEqual([REINDENTED_TOAST]);
    expect(console.warn).toHaveBeenCalledWith('prettier 格式化失败，改用基础缩进:', expect.any(String));
  });

  it('asks for a selection when only whitespace is selected', async () => {
    const ws = new MemoryWorkspace();
    ws.open('a   b');
    ws.selection = { start: 1, end: 4 };
    expect(await formatCodeBlock(ws, loadFormatter)).toBe(false);
    expect(ws.toasts).toEqual([NOTHING_SELECTED_TOAST]);
  });

  describe('while a slow format runs', () => {
    function slowFormatter() {
      let finish: () => void = () => {};
      const gate = new Promise<void>((resolve) => (finish = resolve));
      const format: FormatCode = async () => {
        await gate;
        return 'formatted;';
      };
      return { load: async () => format, finish: () => finish() };
    }

    it.each([
      [
        'a switch to another tab leaves that tab alone and formats the first',
        (ws: MemoryWorkspace) => ws.open('other'),
        { first: 'formatted;', toasts: [FORMATTED_TOAST] },
      ],
      [
        'typing keeps the newer text and drops the result',
        (ws: MemoryWorkspace) => ws.type('x=1 typed'),
        { first: 'x=1 typed', toasts: [EDIT_REFUSED_TOASTS.changed] },
      ],
      [
        'closing the tab drops the result',
        (ws: MemoryWorkspace) => {
          const keep = ws.open('other');
          ws.close(ws.tabs[0].id);
          return keep;
        },
        { first: undefined, toasts: [EDIT_REFUSED_TOASTS.gone] },
      ],
    ])('%s', async (_, meanwhile, expected) => {
      const ws = new MemoryWorkspace();
      const first = ws.open('x=1');
      select(ws, 'x=1');
      const slow = slowFormatter();
      const done = formatCodeBlock(ws, slow.load);
      const other = meanwhile(ws);
      slow.finish();
      await done;
      expect(ws.tabText(first)).toBe(expected.first);
      if (typeof other === 'number') expect(ws.tab(other).content).toBe('other');
      expect(ws.toasts).toEqual(expected.toasts);
    });
  });
});
