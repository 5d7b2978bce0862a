import { describe, expect, it } from 'vitest';
import { caretLine, COMPLETION_ITEMS, INSERT_COMMANDS, wrapSelection } from './markdownInsertions';
import { fixtureOf, stateOf } from './testing/caretFixture';

const IMAGE = '![x](data:image/png;base64,AAAA)';
const command = (id: string) => INSERT_COMMANDS.find((c) => c.id === id)!;

function run(fixture: string, before: string, after = ''): string {
  const { text, caret } = wrapSelection(stateOf(fixture), before, after);
  return fixtureOf(text, caret);
}

describe('insertion commands', () => {
  it.each([
    ['bold', '{abc}', '**abc**|'],
    ['bold', 'x|y', 'x****|y'],
    ['italic', 'a {word} b', 'a *word*| b'],
    ['link', '{site}', '[site](url)|'],
    ['codeBlock', '|', '```\n\n```|'],
    ['codeBlock', '{let a}', '```\nlet a\n```|'],
    // The marks go where the caret is, not at the start of its line.
    ['heading1', 'ab|cd', 'ab# |cd'],
    ['heading3', '|', '### |'],
    ['unorderedList', 'a\n|b', 'a\n- |b'],
    ['orderedList', '|', '1. |'],
    ['quote', '{q}', '> q|'],
    ['horizontalRule', 'a|b', 'a\n---\n|b'],
    // A selection over several lines, one of them an image line, keeps the image line whole.
    ['bold', `{a\n${IMAGE}\nb}`, `**a\n${IMAGE}\nb**|`],
  ])('%s: %j gives %j', (id, fixture, expected) => {
    const { before, after } = command(id);
    expect(run(fixture, before, after)).toBe(expected);
  });

  it('puts marks typed inside a fold text beside the reference, visible, with the caret after them', () => {
    // "|" inside the image line stands for a caret inside its fold text, not at its end.
    const inside = wrapSelection(stateOf(`ab\n![x|](data:image/png;base64,AAAA)\ncd`), '**', '**');
    expect(inside.text).toBe(`ab\n****${IMAGE}\ncd`);
    expect(inside.caret).toBe(7);
    const atEnd = wrapSelection(stateOf(`ab\n${IMAGE}|\ncd`), '**', '**');
    expect(atEnd.text).toBe(`ab\n${IMAGE}****\ncd`);
    // Only the reference folds, so the marks stay visible after its fold text.
    expect(atEnd.caret).toBe(14);
  });

  it('a selection that starts inside one fold text and ends in the next line takes the whole image line', () => {
    expect(run(`a\n![x](data:image/png;base6{4,AAAA)\nb}c`, '*', '*')).toBe(`a\n*${IMAGE}\nb*|c`);
  });
});

describe('the completion items', () => {
  it('are the thirteen items in menu order, each inserting around the selection', () => {
    const table = COMPLETION_ITEMS.map(({ type, label }) => `${type} ${label}`);
    expect(table).toEqual([
      'heading # 一级标题',
      'heading ## 二级标题',
      'heading ### 三级标题',
      'format **粗体**',
      'format *斜体*',
      'format `代码`',
      'link [链接](url)',
      'image ![图片](url)',
      'list - 列表项',
      'list 1. 有序列表',
      'quote > 引用',
      'code ```代码块',
      'hr --- 分隔线',
    ]);
    const results = COMPLETION_ITEMS.map((item) => run('a{w}b', item.insert, item.insertEnd));
    expect(results).toEqual([
      'a# w|b',
      'a## w|b',
      'a### w|b',
      'a**w**|b',
      'a*w*|b',
      'a`w`|b',
      'a[w](url)|b',
      // Only the new reference folds; the caret lands after it.
      'a![w](url)|b',
      'a- w|b',
      'a1. w|b',
      'a> w|b',
      'a```\nw\n```|b',
      'a\n---\nw|b',
    ]);
  });
});

describe('the caret line', () => {
  it.each([
    ['', 0, 0],
    ['a\nb\nc', 0, 0],
    ['a\nb\nc', 1, 0],
    ['a\nb\nc', 2, 1],
    ['a\nb\nc', 5, 2],
  ])('%j at %i is line %i', (display, offset, line) => {
    expect(caretLine(display, offset)).toBe(line);
  });
});
