import { afterEach, describe, expect, it } from 'vitest';
import { applyHighlightTheme, resolveHighlightTheme } from './highlightTheme';

// Style sheet addresses come from the build; the end-to-end suite checks the real assets load.
const links = () => document.querySelectorAll('link#hljs-theme');

afterEach(() => {
  document.head.innerHTML = '';
  document.body.innerHTML = '';
});

describe('highlight styles', () => {
  it.each([
    ['github-dark', 'github-dark'],
    ['atom-one-dark', 'atom-one-dark'],
    ['monokai', 'monokai'],
    ['github', 'github'],
    ['stackoverflow-dark', 'stackoverflow-dark'],
    ['obsidian', 'obsidian'],
    ['nord', 'nord'],
    ['no-such-style', 'github-dark'],
    ['', 'github-dark'],
    ['toString', 'github-dark'],
    ['Nord', 'github-dark'],
  ])('%j shows the %s style', (id, style) => {
    expect(resolveHighlightTheme(id)).toBe(style);
  });

  it('keeps one stylesheet link in the head, even when a document carries an element with its id', () => {
    document.body.innerHTML = '<span id="hljs-theme"></span>';
    applyHighlightTheme('nord');
    applyHighlightTheme('no-such-style');
    expect(links()).toHaveLength(1);
    const link = links()[0] as HTMLLinkElement;
    expect(link.parentElement).toBe(document.head);
    expect(link.rel).toBe('stylesheet');
    expect(link.hasAttribute('href')).toBe(true);
    expect(document.body.querySelector('span')!.hasAttribute('href')).toBe(false);
  });
});
