import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { registerCommands } from '../../commands/registry';
import { BUILT_IN_SNIPPETS, DELETE_SNIPPET, INSERT_SNIPPET } from './codeSnippets';
import { SnippetsPanel } from './SnippetsPanel';

const removals: (() => void)[] = [];
afterEach(() => {
  while (removals.length) removals.pop()!();
});

function renderPanel(codeSnippets = BUILT_IN_SNIPPETS) {
  const ops = { insertCodeSnippet: vi.fn(), deleteCodeSnippet: vi.fn(), updateCodeSnippet: vi.fn() };
  removals.push(
    registerCommands([
      { id: INSERT_SNIPPET, label: '', run: ops.insertCodeSnippet },
      { id: DELETE_SNIPPET, label: '', run: ops.deleteCodeSnippet },
    ]),
  );
  render(
    <SnippetsPanel codeSnippets={codeSnippets} darkMode={false} updateCodeSnippet={ops.updateCodeSnippet} />,
  );
  return ops;
}

describe('snippets panel', () => {
  it('edits, inserts and deletes the snippet of its own block', () => {
    const ops = renderPanel();
    const second = screen.getAllByTestId('snippet')[1];
    fireEvent.change(second.querySelector('input[placeholder="片段名称"]')!, { target: { value: '组件' } });
    fireEvent.change(second.querySelector('input[placeholder="语言，如 javascript"]')!, {
      target: { value: 'tsx' },
    });
    fireEvent.click(second.querySelector('button[title="在光标处插入该片段"]')!);
    fireEvent.click(second.querySelector('button[title="删除该片段"]')!);
    expect(ops.updateCodeSnippet.mock.calls).toEqual([
      [2, { name: '组件' }],
      [2, { language: 'tsx' }],
    ]);
    expect(ops.insertCodeSnippet).toHaveBeenCalledWith({ subject: BUILT_IN_SNIPPETS[1].id });
    expect(ops.deleteCodeSnippet).toHaveBeenCalledWith({ subject: 2 });
  });

  it('previews at most 200 characters of the code', () => {
    renderPanel([{ id: 7, name: 'long', language: 'js', code: 'x'.repeat(300) }]);
    expect(screen.getByText('x'.repeat(200))).toBeTruthy();
  });

  it('shows the empty state without snippets', () => {
    renderPanel([]);
    expect(screen.getByText('暂无代码片段')).toBeTruthy();
    expect(screen.getByText('点击上方按钮新建，或直接用内置示例')).toBeTruthy();
  });
});
