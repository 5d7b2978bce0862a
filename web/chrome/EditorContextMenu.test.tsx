import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { registerCommands } from '../commands/registry';
import { EditorContextMenu, editorMenuItems } from './EditorContextMenu';

describe('EditorContextMenu', () => {
  const removals: (() => void)[] = [];
  afterEach(() => {
    while (removals.length) act(() => removals.pop()!());
  });

  function open(commands: Record<string, () => void>) {
    const labels: Record<string, string> = {
      selectAll: '全选',
      copyHtml: '复制 HTML 代码',
      clearContent: '清空内容',
    };
    removals.push(
      registerCommands(Object.entries(commands).map(([id, run]) => ({ id, label: labels[id], run }))),
    );
    const close = vi.fn();
    const documentClick = vi.fn();
    document.addEventListener('click', documentClick);
    render(<EditorContextMenu position={{ x: 5, y: 6 }} items={editorMenuItems(close)} darkMode={false} />);
    return { close, documentClick };
  }

  it.each([
    ['全选', 'selectAll', true],
    ['清空', 'clearContent', true],
    ['复制 HTML 代码', 'copyHtml', false],
  ] as const)('"%s" runs its command; closes the menu itself: %s', (label, command, closes) => {
    const commands = { selectAll: vi.fn(), copyHtml: vi.fn(), clearContent: vi.fn() };
    const { close, documentClick } = open(commands);
    fireEvent.click(screen.getByText(label));
    expect(commands[command]).toHaveBeenCalledTimes(1);
    expect(close).toHaveBeenCalledTimes(closes ? 1 : 0);
    expect(documentClick).not.toHaveBeenCalled();
    document.removeEventListener('click', documentClick);
  });

  it('offers only the registered commands, in menu order', () => {
    open({ clearContent: vi.fn(), selectAll: vi.fn() });
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['全选', '清空']);
  });
});
