// Reading the stored preferences once, while the first render creates the page's state.
import { readStoredText } from './pageStorage';
import {
  DEFAULT_APP_THEME,
  DEFAULT_EDITOR_FONT,
  DEFAULT_EDITOR_FONT_SIZE,
  DEFAULT_EDITOR_WIDTH,
  DEFAULT_HIGHLIGHT_THEME,
  DEFAULT_SIDEBAR_WIDTH,
  STORAGE_KEYS,
  defaultShortcuts,
  defaultToolbarConfig,
  type ShortcutTable,
  type ToolbarConfig,
} from './settingsSchema';

export interface StoredSettings {
  highlightTheme: string;
  appTheme: string;
  editorFont: string;
  editorFontSize: number;
  editorWidth: number;
  sidebarWidth: number;
  toolbarConfig: ToolbarConfig;
  shortcuts: ShortcutTable;
}

/**
 * The integer at the start of a stored number (sign and digits after leading white space; the
 * rest is ignored, so "47.5" gives 47), or the fallback when there is none or it is 0.
 */
export function parseLeadingInteger(text: string | null, fallback: number): number {
  if (text === null) return fallback;
  return parseInt(text, 10) || fallback;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The stored members laid over the defaults, so a missing item stays shown. */
export function parseToolbarConfig(text: string | null): ToolbarConfig {
  const stored = text === null ? undefined : parseJson(text);
  return isPlainObject(stored) ? { ...defaultToolbarConfig(), ...stored } : defaultToolbarConfig();
}

/**
 * The stored table itself, deliberately not merged with the defaults: an action the user's table
 * lacks has no key. Unreadable text gives an empty table; entries that are not text are dropped.
 */
export function parseShortcutTable(text: string | null): ShortcutTable {
  if (text === null) return defaultShortcuts();
  const stored = parseJson(text);
  if (!isPlainObject(stored)) return {};
  return Object.fromEntries(Object.entries(stored).filter(([, combo]) => typeof combo === 'string'));
}

export function readStoredSettings(): StoredSettings {
  const text = (key: string, fallback: string) => readStoredText(key) ?? fallback;
  return {
    highlightTheme: text(STORAGE_KEYS.highlightTheme, DEFAULT_HIGHLIGHT_THEME),
    appTheme: text(STORAGE_KEYS.appTheme, DEFAULT_APP_THEME),
    editorFont: text(STORAGE_KEYS.editorFont, DEFAULT_EDITOR_FONT),
    editorFontSize: parseLeadingInteger(
      readStoredText(STORAGE_KEYS.editorFontSize),
      DEFAULT_EDITOR_FONT_SIZE,
    ),
    editorWidth: parseLeadingInteger(readStoredText(STORAGE_KEYS.editorWidth), DEFAULT_EDITOR_WIDTH),
    sidebarWidth: parseLeadingInteger(readStoredText(STORAGE_KEYS.sidebarWidth), DEFAULT_SIDEBAR_WIDTH),
    toolbarConfig: parseToolbarConfig(readStoredText(STORAGE_KEYS.toolbarConfig)),
    shortcuts: parseShortcutTable(readStoredText(STORAGE_KEYS.shortcuts)),
  };
}

/** Dark mode at start: "dark" on, "light" off, anything else follows the system's scheme now. */
export function initialDarkMode(appTheme: string): boolean {
  if (appTheme === 'dark') return true;
  if (appTheme === 'light') return false;
  return systemPrefersDark();
}

export function systemPrefersDark(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: dark)').matches;
}
