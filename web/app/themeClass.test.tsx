// The theme reaches the page's colours through one class on the window's column: everything else
// is drawn alike in both themes, and a theme chosen in the popover applies at once, both ways.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { runCommand } from '../commands/registry';
import { App } from './App';

const shell = () => screen.getByTestId('app-shell');

/** Each element's classes and inline style, the column's theme class left out. */
function drawing(): string[] {
  const root = shell();
  return [root, ...root.querySelectorAll('*')].map((element) => {
    const classes = [...element.classList].filter((name) => element !== root || name !== 'dark');
    return `${element.tagName} ${classes.sort().join(' ')} | ${element.getAttribute('style') ?? ''}`;
  });
}

/** The window with its bands, the find bar, a popover and stacked dialogs open. */
function drawnInTheme(theme: 'light' | 'dark'): string[] {
  localStorage.clear();
  localStorage.setItem('quillmere-app-theme', theme);
  const view = render(<App />);
  act(() => {
    for (const id of ['sidebar', 'find', 'replace', 'theme', 'syntaxCheck', 'fontSettings', 'help', 'about'])
      runCommand(id);
  });
  expect(shell().classList.contains('dark')).toBe(theme === 'dark');
  const drawn = drawing();
  view.unmount();
  return drawn;
}

describe('the colour theme', () => {
  it('changes nothing but the class on the window column', () => {
    const light = drawnInTheme('light');
    // The dialogs the commands open are there to be compared, not a stray empty window.
    expect(light.some((line) => line.includes('rounded-xl'))).toBe(true);
    expect(drawnInTheme('dark')).toEqual(light);
  });

  it('switches live from the theme popover, to dark and back to light', () => {
    localStorage.setItem('quillmere-app-theme', 'light');
    render(<App />);
    const choose = (theme: string) => {
      act(() => void runCommand('theme'));
      fireEvent.click(screen.getByTestId(`theme-${theme}`));
    };
    choose('dark');
    expect(shell().classList.contains('dark')).toBe(true);
    choose('light');
    expect(shell().classList.contains('dark')).toBe(false);
  });
});
