// The page names each command with the words of its one registration: the toolbar's tooltips, its
// menus, the customisation menu and the key tables of the dialogs, drawn by the real page.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { runCommand } from '../commands/registry';
import { App } from './App';

beforeEach(() => localStorage.setItem('quillmere-welcomed', 'true'));

const TOOLTIPS: [testId: string, tooltip: string][] = [
  ['newFile', '新建文件'],
  ['open', '打开'],
  ['save', '保存和导出'],
  ['undo', '撤销 (Ctrl+Z)'],
  ['redo', '重做 (Ctrl+Shift+Z)'],
  ['find', '查找替换 (Ctrl+F / Ctrl+H)'],
  ['selectAll', '全选 (Ctrl+A)'],
  ['heading1', '一级标题'],
  ['heading2', '二级标题'],
  ['heading3', '三级标题'],
  ['fontSettings', '字体设置'],
  ['bold', '粗体 (Ctrl+B)'],
  ['italic', '斜体 (Ctrl+I)'],
  ['unorderedList', '无序列表'],
  ['orderedList', '有序列表'],
  ['quote', '引用'],
  ['link', '链接 (Ctrl+K)'],
  ['codeBlock', '代码块'],
  ['formatCode', '格式化选中代码（Ctrl 选中代码块后使用）'],
  ['horizontalRule', '水平分割线 (---)'],
  ['image', '插入图片'],
  ['emoji', '表情'],
  ['readingMode', '阅读模式'],
  ['theme', '主题'],
  ['smartCompletion', '智能补全'],
  ['syntaxCheck', '语法检查'],
  ['preview', '预览面板（长文档可关闭以提升输入流畅度）'],
  ['sidebar', '侧边栏 (收藏/大纲/历史)'],
  ['focusMode', '专注模式（Esc 退出）'],
  ['help', '帮助 (F1)'],
  ['about', '关于'],
];

const CUSTOMISATION_ROWS =
  '新建文件 打开 保存/导出 撤销 重做 全选 查找替换 一级标题 二级标题 三级标题 字体设置 粗体 斜体 无序列表 有序列表 ' +
  '引用 链接 代码块 代码格式化 水平分割线 插入图片 表情 预览面板 阅读模式 主题 智能补全 语法检查 侧边栏 专注模式 帮助';

describe('the names the page shows for its commands', () => {
  it('are the toolbar tooltips, in toolbar order, and the rows of the customisation menu', () => {
    render(<App />);
    const row = screen.getByTestId('toolbar-row');
    const buttons = within(row)
      .getAllByRole('button')
      .filter((button) => button.hasAttribute('data-command'));
    expect(
      buttons.map((button) => [button.getAttribute('data-testid')!.slice('toolbar-'.length), button.title]),
    ).toEqual(TOOLTIPS);
    fireEvent.contextMenu(row);
    const rows = [...screen.getByTestId('toolbar-menu').querySelectorAll('label')].map(
      (label) => label.textContent,
    );
    expect(rows.join(' ')).toBe(CUSTOMISATION_ROWS);
  });

  it('are the items of the open and save menus', () => {
    render(<App />);
    fireEvent.click(screen.getByTestId('toolbar-open'));
    expect(screen.getByTestId('open-menu').textContent).toBe('打开文件打开文件夹最近文件');
    fireEvent.click(screen.getByTestId('toolbar-save'));
    expect(screen.getByTestId('save-menu').textContent).toBe(
      '保存文件 (Ctrl+S)导出 HTML导出 PDF导出为图片复制 HTML 代码打印',
    );
  });

  it('are the key tables of the settings, help and welcome dialogs', () => {
    localStorage.removeItem('quillmere-welcomed');
    render(<App />);
    const welcomeRows = [...screen.getByTestId('welcome').querySelectorAll('kbd')].map(
      (key) => `${key.previousElementSibling?.textContent} ${key.textContent}`,
    );
    expect(welcomeRows).toEqual([
      '保存文件 Ctrl + S',
      '撤销/重做 Ctrl + Z / Ctrl + Shift + Z',
      '粗体 Ctrl + B',
      '斜体 Ctrl + I',
      '插入链接 Ctrl + K',
      '帮助 F1',
    ]);
    act(() => void runCommand('help'));
    const helpRows = [...screen.getByTestId('help').querySelectorAll('kbd')].map(
      (key) => `${key.textContent} ${key.nextElementSibling?.textContent}`,
    );
    expect(helpRows).toEqual([
      'Ctrl+S 保存文件',
      'Ctrl+Z 撤销',
      'Ctrl+Shift+Z 重做',
      'Ctrl+A 全选',
      'Ctrl+B 加粗',
      'Ctrl+I 斜体',
      'Ctrl+K 插入链接',
      'F1 打开帮助',
    ]);
    act(() => void runCommand('fontSettings'));
    const settingsRows = [
      ...screen.getByTestId('settings').querySelectorAll('input[data-testid^="shortcut-"]'),
    ].map((field) => field.closest('label')?.firstElementChild?.textContent);
    expect(settingsRows).toEqual([
      '保存文件',
      '撤销',
      '重做',
      '全选',
      '粗体',
      '斜体',
      '插入链接',
      '查找',
      '查找并替换',
      '打开帮助',
    ]);
  });

  it('are the find bar titles', () => {
    render(<App />);
    act(() => void runCommand('replace'));
    const titles = [...screen.getByTestId('find-bar').querySelectorAll('button')].map(
      (button) => button.title,
    );
    expect(titles).toEqual([
      '上一个（Shift+Enter）',
      '下一个（Enter）',
      '区分大小写',
      '正则表达式',
      '展开替换行',
      '替换当前命中',
      '替换全部命中',
      '关闭（Esc）',
    ]);
  });
});

describe('a toolbar configuration stored by an earlier release', () => {
  it('hides the same items, the file menus included, and the customisation menu shows them off', () => {
    localStorage.setItem(
      'quillmere-toolbar-config',
      JSON.stringify({ open: false, save: false, bold: false }),
    );
    render(<App />);
    for (const id of ['open', 'save', 'bold']) expect(screen.queryByTestId(`toolbar-${id}`)).toBeNull();
    expect(screen.getByTestId('toolbar-italic')).toBeTruthy();
    fireEvent.contextMenu(screen.getByTestId('toolbar-row'));
    const off = [...screen.getByTestId('toolbar-menu').querySelectorAll<HTMLInputElement>('input')]
      .filter((box) => !box.checked)
      .map((box) => box.getAttribute('data-command-subject'));
    expect(off).toEqual(['open', 'save', 'bold']);
    fireEvent.click(screen.getByTestId('toolbar-menu-save'));
    expect(screen.getByTestId('toolbar-save')).toBeTruthy();
    expect(JSON.parse(localStorage.getItem('quillmere-toolbar-config')!).save).toBe(true);
  });
});
