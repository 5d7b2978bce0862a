// The user's preferences: their storage keys, defaults, and the tables the toolbar and the settings
// dialog label them by.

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

/** Toolbar items in toolbar order, with the labels of the customisation menu. */
export const TOOLBAR_ITEMS = [
  ['newFile', '新建文件'],
  ['open', '打开'],
  ['save', '保存/导出'],
  ['undo', '撤销'],
  ['redo', '重做'],
  ['selectAll', '全选'],
  ['find', '查找替换'],
  ['heading1', '一级标题'],
  ['heading2', '二级标题'],
  ['heading3', '三级标题'],
  ['fontSettings', '字体设置'],
  ['bold', '粗体'],
  ['italic', '斜体'],
  ['unorderedList', '无序列表'],
  ['orderedList', '有序列表'],
  ['quote', '引用'],
  ['link', '链接'],
  ['codeBlock', '代码块'],
  ['formatCode', '代码格式化'],
  ['horizontalRule', '水平分割线'],
  ['image', '插入图片'],
  ['emoji', '表情'],
  ['preview', '预览面板'],
  ['readingMode', '阅读模式'],
  ['theme', '主题'],
  ['smartCompletion', '智能补全'],
  ['syntaxCheck', '语法检查'],
  ['sidebar', '侧边栏'],
  ['focusMode', '专注模式'],
  ['help', '帮助'],
] as const;

export type ToolbarItem = (typeof TOOLBAR_ITEMS)[number][0];
export type ToolbarConfig = Record<ToolbarItem, boolean>;

export const TOOLBAR_ITEM_LABELS = Object.fromEntries(TOOLBAR_ITEMS) as Record<ToolbarItem, string>;

export function defaultToolbarConfig(): ToolbarConfig {
  return Object.fromEntries(TOOLBAR_ITEMS.map(([key]) => [key, true])) as ToolbarConfig;
}

/** Actions with a key combination, their defaults and the labels of the settings dialog. */
export const SHORTCUT_ACTIONS = [
  ['save', 'ctrl+s', '保存文件'],
  ['undo', 'ctrl+z', '撤销'],
  ['redo', 'ctrl+shift+z', '重做'],
  ['selectAll', 'ctrl+a', '全选'],
  ['bold', 'ctrl+b', '粗体'],
  ['italic', 'ctrl+i', '斜体'],
  ['link', 'ctrl+k', '插入链接'],
  ['find', 'ctrl+f', '查找'],
  ['replace', 'ctrl+h', '查找并替换'],
  ['help', 'f1', '打开帮助'],
] as const;

export type ShortcutAction = (typeof SHORTCUT_ACTIONS)[number][0];

/**
 * Action to key combination ("ctrl+shift+z", "f1"). A stored table is used as it is, not merged
 * with the defaults, so any action may be missing.
 */
export type ShortcutTable = Partial<Record<ShortcutAction, string>>;

export const SHORTCUT_LABELS = Object.fromEntries(
  SHORTCUT_ACTIONS.map(([action, , label]) => [action, label]),
) as Record<ShortcutAction, string>;

export function defaultShortcuts(): Record<ShortcutAction, string> {
  return Object.fromEntries(SHORTCUT_ACTIONS.map(([action, combo]) => [action, combo])) as Record<
    ShortcutAction,
    string
  >;
}
