import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { App } from './App';

// A user's click on a button: the press, then the click.
function pressAndClick(element: Element) {
  fireEvent.mouseDown(element);
  fireEvent.click(element);
}

describe('toolbar popovers', () => {
  it.each([
    ['theme', 'theme-selector'],
    ['emoji', 'emoji-picker'],
  ])('the %s button opens its popover and a second click on it closes it', (command, popover) => {
    render(<App />);
    const button = screen.getByTestId(`toolbar-${command}`);
    pressAndClick(button);
    expect(screen.queryByTestId(popover)).not.toBeNull();
    pressAndClick(button);
    expect(screen.queryByTestId(popover)).toBeNull();
    pressAndClick(button);
    expect(screen.queryByTestId(popover)).not.toBeNull();
  });

  it('the button of one popover closes the other and opens its own', () => {
    render(<App />);
    pressAndClick(screen.getByTestId('toolbar-theme'));
    pressAndClick(screen.getByTestId('toolbar-emoji'));
    expect(screen.queryByTestId('theme-selector')).toBeNull();
    expect(screen.queryByTestId('emoji-picker')).not.toBeNull();
  });
});

describe('the recent-files menu', () => {
  it('opens under the open menu it was chosen from, kept inside the window', () => {
    render(<App />);
    const openButton = screen.getByTestId('toolbar-open');
    for (const [left, expectedLeft] of [
      [40, 40],
      [window.innerWidth - 100, window.innerWidth - 300],
    ]) {
      const rect = { left, bottom: 60, top: 30, right: left + 40, width: 40, height: 30 };
      vi.spyOn(openButton.parentElement!, 'getBoundingClientRect').mockReturnValue(rect as DOMRect);
      fireEvent.click(openButton);
      fireEvent.click(screen.getByTestId('menu-recentFiles'));
      const menu = screen.getByTestId('recent-files-menu');
      expect([menu.style.left, menu.style.top, menu.style.right]).toEqual([`${expectedLeft}px`, '66px', '']);
      pressAndClick(screen.getByTestId('editor-textarea'));
      expect(screen.queryByTestId('recent-files-menu')).toBeNull();
    }
  });
});
