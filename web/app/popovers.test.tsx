import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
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
