// The user's preferences: their storage keys, defaults, and the ids of the toolbar items and the
// shortcut entries they are stored under.

export const STORAGE_KEYS = {
  highlightTheme: 'quillmere-highlight-theme',
  appTheme: 'quillmere-app-theme',
  editorFont: 'quillmere-editor-font',
  editorFontSize: 'quillmere-editor-font-size',
  editorWidth: 'quillmere-editor-width',
  sidebarWidth: 'quillmere-sidebar-width',
  toolbarConfig: 'quillmere-toolbar-config',
  shortcuts: 'quillmere-shortcuts',
  welcomed: 'quillmere-welcomed',
} as const;

/** Stored version lists from earlier releases; they are only ever removed. */
export const STORED_VERSIONS_PREFIX = 'quillmere-versions-';

export type AppTheme = 'light' | 'dark' | 'system';

export const DEFAULT_HIGHLIGHT_THEME = 'github-dark';
export const DEFAULT_APP_THEME: AppTheme = 'system';
export const DEFAULT_EDITOR_FONT = 'Consolas, Monaco, monospace';
export const DEFAULT_EDITOR_FONT_SIZE = 14;
export const DEFAULT_EDITOR_WIDTH = 50;
export const DEFAULT_SIDEBAR_WIDTH = 260;

/** The sizes the settings dialog offers; a stored size outside them is still used. */
export const EDITOR_FONT_SIZE_RANGE = { min: 10, max: 28 } as const;
export const EDITOR_WIDTH_RANGE = { min: 20, max: 80 } as const;
export const SIDEBAR_WIDTH_RANGE = { min: 160, max: 520 } as const;

/** The highlight styles the page ships, in the order the settings dialog lists them. */
export const HIGHLIGHT_THEMES = [
  { id: 'github-dark', label: 'GitHub Dark（默认）' },
  { id: 'atom-one-dark', label: 'Atom One Dark' },
  { id: 'monokai', label: 'Monokai' },
  { id: 'obsidian', label: 'Obsidian' },
  { id: 'nord', label: 'Nord' },
  { id: 'stackoverflow-dark', label: 'StackOverflow Dark' },
  { id: 'github', label: 'GitHub Light' },
] as const;

/**
 * The toolbar items, in the order of the customisation menu. Each id is stored as a key of the
 * user's toolbar configuration, so ids stay as they are; what an item is called, and its icon, is
 * its command's.
 */
export const TOOLBAR_ITEMS = [
  'newFile',
  'open',
  'save',
  'undo',
  'redo',
  'selectAll',
  'find',
  'heading1',
  'heading2',
  'heading3',
  'fontSettings',
  'bold',
  'italic',
  'unorderedList',
  'orderedList',
  'quote',
  'link',
  'codeBlock',
  'formatCode',
  'horizontalRule',
  'image',
  'emoji',
  'preview',
  'readingMode',
  'theme',
  'smartCompletion',
  'syntaxCheck',
  'sidebar',
  'focusMode',
  'help',
] as const;

export type ToolbarItem = (typeof TOOLBAR_ITEMS)[number];
export type ToolbarConfig = Record<ToolbarItem, boolean>;

export function defaultToolbarConfig(): ToolbarConfig {
  return Object.fromEntries(TOOLBAR_ITEMS.map((key) => [key, true])) as ToolbarConfig;
}

/**
 * The entries of the user's shortcut table with their default combinations, in the order of the
 * settings dialog. Each entry is a command's key; the dialogs name it by that command.
 */
export const SHORTCUT_ACTIONS = [
  ['save', 'ctrl+s'],
  ['undo', 'ctrl+z'],
  ['redo', 'ctrl+shift+z'],
  ['selectAll', 'ctrl+a'],
  ['bold', 'ctrl+b'],
  ['italic', 'ctrl+i'],
  ['link', 'ctrl+k'],
  ['find', 'ctrl+f'],
  ['replace', 'ctrl+h'],
  ['help', 'f1'],
] as const;

export type ShortcutAction = (typeof SHORTCUT_ACTIONS)[number][0];

/**
 * Action to key combination ("ctrl+shift+z", "f1"). A stored table is used as it is, not merged
 * with the defaults, so any action may be missing.
 */
export type ShortcutTable = Partial<Record<ShortcutAction, string>>;

export function defaultShortcuts(): Record<ShortcutAction, string> {
  return Object.fromEntries(SHORTCUT_ACTIONS) as Record<ShortcutAction, string>;
}
