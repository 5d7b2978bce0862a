import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { useGlobalShortcuts, type GlobalKeyTargets } from './globalKeys';
import { useFocusMode, useFocusModeEscape } from './useFocusMode';
import type { ShortcutTable } from './settingsSchema';

function targets(shortcuts: ShortcutTable, findOpen = false) {
  return {
    shortcuts,
    findOpen,
    closeFind: vi.fn(),
    openFind: vi.fn(),
    setShowHelpModal: vi.fn(),
  } satisfies GlobalKeyTargets;
}

describe('page-wide shortcuts', () => {
  it.each([
    ['missing entries', {}],
    ['empty entries', { help: '', find: '', replace: '' }],
  ])('fall back to F1, Ctrl+F and Ctrl+H for %s', (_, shortcuts) => {
    const t = targets(shortcuts);
    renderHook(() => useGlobalShortcuts(t));
    fireEvent.keyDown(document, { key: 'F1' });
    fireEvent.keyDown(document, { key: 'f', ctrlKey: true });
    fireEvent.keyDown(document, { key: 'h', ctrlKey: true });
    expect(t.setShowHelpModal.mock.calls).toEqual([[true]]);
    expect(t.openFind.mock.calls).toEqual([[false], [true]]);
  });

  it('follows the table, and an edited table at once', () => {
    const t = targets({ help: 'f2', find: 'alt+f' });
    const { rerender } = renderHook((props) => useGlobalShortcuts(props), { initialProps: t });
    const pressed = fireEvent.keyDown(document, { key: 'F1' });
    expect(pressed).toBe(true);
    fireEvent.keyDown(document, { key: 'f', ctrlKey: true });
    expect(t.setShowHelpModal).not.toHaveBeenCalled();
    expect(t.openFind).not.toHaveBeenCalled();

    rerender({ ...t, shortcuts: { help: 'f1' } });
    const taken = fireEvent.keyDown(document, { key: 'F1' });
    expect(taken).toBe(false);
    expect(t.setShowHelpModal).toHaveBeenCalledWith(true);
  });

  it('acts on presses from a text field inside a dialog', () => {
    const t = targets({});
    renderHook(() => useGlobalShortcuts(t));
    render(
      <div role="dialog">
        <input aria-label="field" />
      </div>,
    );
    fireEvent.keyDown(screen.getByLabelText('field'), { key: 'h', ctrlKey: true });
    expect(t.openFind).toHaveBeenCalledWith(true);
  });

  it('leaves Escape alone while the find bar is closed', () => {
    const t = targets({});
    renderHook(() => useGlobalShortcuts(t));
    expect(fireEvent.keyDown(document, { key: 'Escape' })).toBe(true);
    expect(t.closeFind).not.toHaveBeenCalled();
  });
});

function FindAndFocus({ onCloseFind }: { onCloseFind: () => void }) {
  const focus = useFocusMode();
  const [findOpen, setFindOpen] = useState(true);
  useGlobalShortcuts({
    shortcuts: {},
    findOpen,
    closeFind: () => {
      onCloseFind();
      setFindOpen(false);
    },
  });
  useFocusModeEscape(focus.slice.focusMode, focus.exitFocusMode);
  return (
    <button type="button" onClick={focus.slice.toggleFocusMode}>
      {focus.slice.focusMode ? 'focus' : 'normal'}
    </button>
  );
}

it('one Escape closes the find bar and ends focus mode', () => {
  const onCloseFind = vi.fn();
  render(<FindAndFocus onCloseFind={onCloseFind} />);
  fireEvent.click(screen.getByRole('button'));
  expect(screen.getByRole('button').textContent).toBe('focus');
  act(() => {
    fireEvent.keyDown(document, { key: 'Escape' });
  });
  expect(onCloseFind).toHaveBeenCalledTimes(1);
  expect(screen.getByRole('button').textContent).toBe('normal');
});
