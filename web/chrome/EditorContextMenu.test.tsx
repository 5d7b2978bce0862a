import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { EditorContextMenu, editorMenuItems } from './EditorContextMenu';

describe('EditorContextMenu', () => {
  function open(commands: Parameters<typeof editorMenuItems>[0]) {
    const close = vi.fn();
    const documentClick = vi.fn();
    document.addEventListener('click', documentClick);
    render(<EditorContextMenu position={{ x: 5, y: 6 }} items={editorMenuItems(commands, close)} />);
    return { close, documentClick };
  }

  it.each([
    ['全选', 'handleSelectAll', true],
    ['清空', 'handleClearContent', true],
    ['复制 HTML 代码', 'handleCopyHTML', false],
  ] as const)('"%s" runs its operation; closes the menu itself: %s', (label, operation, closes) => {
    const commands = { handleSelectAll: vi.fn(), handleCopyHTML: vi.fn(), handleClearContent: vi.fn() };
    const { close, documentClick } = open(commands);
    fireEvent.click(screen.getByText(label));
    expect(commands[operation]).toHaveBeenCalledTimes(1);
    expect(close).toHaveBeenCalledTimes(closes ? 1 : 0);
    expect(documentClick).not.toHaveBeenCalled();
    document.removeEventListener('click', documentClick);
  });

  it('offers only the operations that exist, in menu order', () => {
    open({ handleClearContent: vi.fn(), handleSelectAll: vi.fn() });
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['全选', '清空']);
  });
});
