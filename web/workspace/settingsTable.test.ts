import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  initialDarkMode,
  parseShortcutTable,
  parseToolbarConfig,
  readStoredSettings,
  storeSetting,
  type StoredSettings,
} from './settingsTable';
import { TOOLBAR_ITEMS, defaultShortcuts } from './settingsSchema';

describe('stored numbers are read by their leading integer', () => {
  it.each([
    ['0', 14],
    ['abc', 14],
    ['', 14],
    ['12.9', 12],
    ['100', 100],
    ['  18px', 18],
    ['-3', -3],
    ['0x1A', 14],
  ])('font size %j gives %d', (stored, size) => {
    localStorage.setItem('quillmere-editor-font-size', stored);
    expect(readStoredSettings().editorFontSize).toBe(size);
  });

  it('reads a dragged split back as the whole percent below it, and a sidebar width as stored', () => {
    localStorage.setItem('quillmere-editor-width', '47.83125');
    localStorage.setItem('quillmere-sidebar-width', '300');
    expect(readStoredSettings()).toMatchObject({ editorWidth: 47, sidebarWidth: 300 });
  });
});

it('keeps stored texts as they are, an empty one included', () => {
  localStorage.setItem('quillmere-highlight-theme', '');
  localStorage.setItem('quillmere-editor-font', 'Fira Code');
  expect(readStoredSettings()).toMatchObject({
    highlightTheme: '',
    appTheme: 'system',
    editorFont: 'Fira Code',
    editorWidth: 50,
    sidebarWidth: 260,
  });
});

it('gives every default when storage cannot be read', () => {
  const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
    throw new DOMException('denied', 'SecurityError');
  });
  try {
    expect(readStoredSettings()).toEqual({
      highlightTheme: 'github-dark',
      appTheme: 'system',
      editorFont: 'Consolas, Monaco, monospace',
      editorFontSize: 14,
      editorWidth: 50,
      sidebarWidth: 260,
      toolbarConfig: parseToolbarConfig(null),
      shortcuts: defaultShortcuts(),
    });
  } finally {
    spy.mockRestore();
  }
});

describe('toolbar configuration', () => {
  it('lays a stored object over the defaults', () => {
    const config = parseToolbarConfig('{"emoji":false}');
    expect(Object.keys(config)).toHaveLength(30);
    expect(config.emoji).toBe(false);
    expect(TOOLBAR_ITEMS.filter((key) => !config[key])).toEqual(['emoji']);
  });

  it.each(['not json', '[false]', 'null', '"emoji"'])('falls back to the defaults for %j', (stored) => {
    expect(parseToolbarConfig(stored)).toEqual(parseToolbarConfig(null));
  });
});

describe('shortcut table', () => {
  it('uses a stored table as it is, without the defaults', () => {
    expect(parseShortcutTable('{"save":"ctrl+s"}')).toEqual({ save: 'ctrl+s' });
  });

  it.each(['not json', 'null', '[]', '42'])('is empty for %j', (stored) => {
    expect(parseShortcutTable(stored)).toEqual({});
  });

  it('drops entries that are not text', () => {
    expect(parseShortcutTable('{"undo":5,"help":"f2"}')).toEqual({ help: 'f2' });
  });

  it('holds the ten defaults when nothing is stored', () => {
    expect(parseShortcutTable(null)).toEqual({
      save: 'ctrl+s',
      undo: 'ctrl+z',
      redo: 'ctrl+shift+z',
      selectAll: 'ctrl+a',
      bold: 'ctrl+b',
      italic: 'ctrl+i',
      link: 'ctrl+k',
      find: 'ctrl+f',
      replace: 'ctrl+h',
      help: 'f1',
    });
  });
});

describe('dark mode at start', () => {
  afterEach(() => vi.unstubAllGlobals());

  // jsdom has no colour-scheme query; this stands in for the system's answer.
  function systemScheme(dark: boolean) {
    vi.stubGlobal('matchMedia', (query: string) => ({
      matches: dark && query === '(prefers-color-scheme: dark)',
    }));
  }

  it.each([
    ['dark', false, true],
    ['light', true, false],
    ['system', true, true],
    ['system', false, false],
    ['', true, true],
  ])('theme %j with a dark system %s starts dark: %s', (theme, systemDark, expected) => {
    systemScheme(systemDark);
    expect(initialDarkMode(theme)).toBe(expected);
  });

  it('starts light under "system" where the query is unavailable', () => {
    expect(initialDarkMode('system')).toBe(false);
  });
});

it('reads back every setting as it was stored, each under its own key', () => {
  const values: StoredSettings = {
    highlightTheme: 'nord',
    appTheme: 'dark',
    editorFont: 'Iosevka',
    editorFontSize: 18,
    editorWidth: 62,
    sidebarWidth: 300,
    toolbarConfig: { ...parseToolbarConfig(null), emoji: false },
    shortcuts: { help: 'f2' },
  };
  for (const [name, value] of Object.entries(values))
    storeSetting(name as keyof StoredSettings, value as never);
  expect(readStoredSettings()).toEqual(values);
  expect(localStorage.length).toBe(Object.keys(values).length);
});
