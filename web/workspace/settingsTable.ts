// The user's preferences as one table: for each setting its storage key, its default, how a stored
// text is read, how the value is written, the range the page's controls keep it in, and when the
// page writes it. Reading at start and every write go through this table, so a key, a default or a
// format lives in exactly one place.
import { readStoredText, writeStoredText } from './storage';
import {
  DEFAULT_APP_THEME,
  DEFAULT_EDITOR_FONT,
  DEFAULT_EDITOR_FONT_SIZE,
  DEFAULT_EDITOR_WIDTH,
  DEFAULT_HIGHLIGHT_THEME,
  DEFAULT_SIDEBAR_WIDTH,
  EDITOR_FONT_SIZE_RANGE,
  EDITOR_WIDTH_RANGE,
  SIDEBAR_WIDTH_RANGE,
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

export type SettingName = keyof StoredSettings;

/** When the page writes a setting. */
export type WriteMoment =
  /** by the operation that changes it */
  | 'onChange'
  /** once, when the drag that changes it is released */
  | 'onRelease'
  /** after the first render (completing a partial stored value) and after every change */
  | 'afterStartAndChange';

export interface SettingField<T> {
  key: string;
  /** The value a stored text stands for; null means nothing is stored or storage is unreadable. */
  read(text: string | null): T;
  format(value: T): string;
  /** What the page's own controls allow; a stored value outside it is used as it is. */
  range?: { min: number; max: number };
  written: WriteMoment;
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

/** A stored text as it is (an empty one included), else the default. */
const textOr = (fallback: string) => (text: string | null) => text ?? fallback;
const integerOr = (fallback: number) => (text: string | null) => parseLeadingInteger(text, fallback);

export const SETTINGS: { readonly [K in SettingName]: SettingField<StoredSettings[K]> } = {
  highlightTheme: {
    key: STORAGE_KEYS.highlightTheme,
    read: textOr(DEFAULT_HIGHLIGHT_THEME),
    format: String,
    written: 'onChange',
  },
  // Written by the theme menu when the user picks a theme.
  appTheme: {
    key: STORAGE_KEYS.appTheme,
    read: textOr(DEFAULT_APP_THEME),
    format: String,
    written: 'onChange',
  },
  editorFont: {
    key: STORAGE_KEYS.editorFont,
    read: textOr(DEFAULT_EDITOR_FONT),
    format: String,
    written: 'onChange',
  },
  editorFontSize: {
    key: STORAGE_KEYS.editorFontSize,
    read: integerOr(DEFAULT_EDITOR_FONT_SIZE),
    format: String,
    range: EDITOR_FONT_SIZE_RANGE,
    written: 'onChange',
  },
  // The fraction of a dragged split is stored; the next start reads the whole percent.
  editorWidth: {
    key: STORAGE_KEYS.editorWidth,
    read: integerOr(DEFAULT_EDITOR_WIDTH),
    format: String,
    range: EDITOR_WIDTH_RANGE,
    written: 'onRelease',
  },
  sidebarWidth: {
    key: STORAGE_KEYS.sidebarWidth,
    read: integerOr(DEFAULT_SIDEBAR_WIDTH),
    format: String,
    range: SIDEBAR_WIDTH_RANGE,
    written: 'onRelease',
  },
  toolbarConfig: {
    key: STORAGE_KEYS.toolbarConfig,
    read: parseToolbarConfig,
    format: (config) => JSON.stringify(config),
    written: 'afterStartAndChange',
  },
  shortcuts: {
    key: STORAGE_KEYS.shortcuts,
    read: parseShortcutTable,
    format: (table) => JSON.stringify(table),
    written: 'onChange',
  },
};

const SETTING_NAMES = Object.keys(SETTINGS) as SettingName[];

/** Every setting read from storage; called once, while the first render creates the state. */
export function readStoredSettings(): StoredSettings {
  const read = <K extends SettingName>(name: K): StoredSettings[K] =>
    SETTINGS[name].read(readStoredText(SETTINGS[name].key));
  return Object.fromEntries(SETTING_NAMES.map((name) => [name, read(name)])) as unknown as StoredSettings;
}

/**
 * Stores one setting in its table format. A refused write is deliberately ignored by callers:
 * the value still changes for this session and the stored one stays the old.
 */
export function storeSetting<K extends SettingName>(name: K, value: StoredSettings[K]): boolean {
  return writeStoredText(SETTINGS[name].key, SETTINGS[name].format(value));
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
