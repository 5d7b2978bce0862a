import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useChromeSlice, useContextMenuCloser, type ChromeState } from './useChromeSlice';

let chrome: ChromeState;

function Page() {
  chrome = useChromeSlice();
  useContextMenuCloser(chrome.slice.contextMenu, chrome.setContextMenu);
  return (
    <div>
      <textarea data-testid="area" onContextMenu={chrome.slice.handleContextMenu} />
      <div data-testid="panel" onClick={(event) => event.stopPropagation()}>
        panel
      </div>
      <p>page</p>
    </div>
  );
}

describe('the editor context menu state', () => {
  it('leaves the web view its own menu while the editor menu has nothing to offer', () => {
    render(<Page />);
    const event = fireEvent.contextMenu(screen.getByTestId('area'), { clientX: 10, clientY: 20 });
    expect(event).toBe(true);
    expect(chrome.slice.contextMenu).toBeNull();
  });

  it('opens at the pointer, moves on a second right click, and closes on a click that reaches the document', () => {
    render(<Page />);
    chrome.editorMenuOffered.current = true;
    const prevented = !fireEvent.contextMenu(screen.getByTestId('area'), { clientX: 10, clientY: 20 });
    expect(prevented).toBe(true);
    expect(chrome.slice.contextMenu).toEqual({ x: 10, y: 20 });
    fireEvent.contextMenu(screen.getByTestId('area'), { clientX: 30, clientY: 40 });
    expect(chrome.slice.contextMenu).toEqual({ x: 30, y: 40 });

    fireEvent.click(screen.getByTestId('panel'));
    expect(chrome.slice.contextMenu).not.toBeNull();
    act(() => void fireEvent.click(screen.getByText('page')));
    expect(chrome.slice.contextMenu).toBeNull();
  });
});
