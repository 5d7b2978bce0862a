import { describe, expect, it } from 'vitest';
import { validateMarkdownText } from './syntaxCheck';

const brief = (content: string) =>
  validateMarkdownText(content).map((issue) => `${issue.line} ${issue.type} ${issue.message}`);

describe('syntax check', () => {
  it.each([
    [
      'an empty "*" item, also indented and with trailing blanks',
      '* \n  *  ',
      ['1 list 列表项后缺少内容', '2 list 列表项后缺少内容'],
    ],
    ['"*" items with text, and "-" items, pass', '  * item\n* item\n- \n+ ', []],
    ['a "*" without a blank after it is no list mark', '*\n*emphasis*', []],
    ['an empty quote', '> ', ['1 quote 引用后缺少内容']],
    ['">" alone and quotes with text pass', '>\n  > text', []],
    [
      'every link without text on a line',
      'a\nb\n[](x) and [](y)',
      ['3 link 链接缺少文本', '3 link 链接缺少文本'],
    ],
    ['a link with text passes', '[t](x) [ok]()', []],
    [
      'an image without description is also a link without text',
      '![](a.png)',
      ['1 link 链接缺少文本', '1 image 图片缺少描述'],
    ],
    ['an image with description passes', '![cat](a.png)', []],
    ['lines inside a fence are examined too', '```\n* \n```', ['2 list 列表项后缺少内容']],
    ['a clean document has no findings', '# Title\n\ntext', []],
  ])('%s', (_name, content, expected) => {
    expect(brief(content)).toEqual(expected);
  });

  it('one line can give several kinds, in check order', () => {
    expect(brief('> ![](x)')).toEqual(['1 link 链接缺少文本', '1 image 图片缺少描述']);
    expect(brief('* ')).toEqual(['1 list 列表项后缺少内容']);
  });
});
