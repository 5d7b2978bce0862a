import { useCallback, useEffect, useRef, useState } from 'react';
import { initialDarkMode, readStoredSettings, storeSetting } from './settingsTable';
import {
  defaultShortcuts,
  type AppTheme,
  type ShortcutAction,
  type ShortcutTable,
  type ToolbarConfig,
} from './settingsSchema';

export interface SettingsSlice {
  darkMode: boolean;
  setDarkMode: (on: boolean) => void;
  setAppTheme: (theme: AppTheme) => void;
  highlightTheme: string;
  changeHighlightTheme: (id: string) => void;
  editorFont: string;
  editorFontSize: number;
  setEditorFont: (font: string) => void;
  setEditorFontSize: (size: number) => void;
  updateFontSettings: (font: string, size: number) => void;
  editorWidth: number;
  sidebarWidth: number;
  toolbarConfig: ToolbarConfig;
  setToolbarConfig: (config: ToolbarConfig) => void;
  shortcuts: ShortcutTable;
  updateShortcut: (action: ShortcutAction, combo: string) => void;
  resetShortcuts: () => void;
}

export interface SettingsState {
  slice: SettingsSlice;
  /** The stored colour theme, as picked; the theme menu stores it itself. */
  appTheme: string;
  /** The live widths, for the drags (which store the width on release). */
  setSidebarWidth: (width: number) => void;
  setEditorWidth: (width: number) => void;
}

/**
 * The user's preferences. Everything is read from storage once, on the first render; each setting
 * is then written when the user changes it. A refused write is deliberately ignored: the value
 * still changes for this session and the toast still reports the change.
 */
export function useSettings(showToast: (message: string) => void): SettingsState {
  const [stored] = useState(readStoredSettings);
  const [highlightTheme, setHighlightTheme] = useState(stored.highlightTheme);
  const [appTheme, setAppTheme] = useState<string>(stored.appTheme);
  const [darkMode, setDarkMode] = useState(() => initialDarkMode(stored.appTheme));
  const [editorFont, setEditorFont] = useState(stored.editorFont);
  const [editorFontSize, setEditorFontSize] = useState(stored.editorFontSize);
  const [editorWidth, setEditorWidth] = useState(stored.editorWidth);
  const [sidebarWidth, setSidebarWidth] = useState(stored.sidebarWidth);
  const [toolbarConfig, setToolbarConfig] = useState(stored.toolbarConfig);
  const [shortcuts, setShortcuts] = useState(stored.shortcuts);

  // Two updates in one event must build on each other and be stored before the call returns,
  // so the table's current value is kept here rather than read from the last render.
  const shortcutsNow = useRef(shortcuts);
  const replaceShortcuts = useCallback((table: ShortcutTable) => {
    shortcutsNow.current = table;
    setShortcuts(table);
    storeSetting('shortcuts', table);
  }, []);

  const changeHighlightTheme = useCallback(
    (id: string) => {
      setHighlightTheme(id);
      storeSetting('highlightTheme', id);
      showToast(`代码主题已切换为: ${id}`);
    },
    [showToast],
  );

  const updateFontSettings = useCallback(
    (font: string, size: number) => {
      setEditorFont(font);
      setEditorFontSize(size);
      storeSetting('editorFont', font);
      storeSetting('editorFontSize', size);
      showToast('字体设置已更新');
    },
    [showToast],
  );

  const updateShortcut = useCallback(
    (action: ShortcutAction, combo: string) => {
      replaceShortcuts({ ...shortcutsNow.current, [action]: combo.toLowerCase() });
      showToast('快捷键已更新');
    },
    [replaceShortcuts, showToast],
  );

  const resetShortcuts = useCallback(() => {
    replaceShortcuts(defaultShortcuts());
    showToast('快捷键已重置为默认');
  }, [replaceShortcuts, showToast]);

  return {
    appTheme,
    slice: {
      darkMode,
      setDarkMode,
      setAppTheme,
      highlightTheme,
      changeHighlightTheme,
      editorFont,
      editorFontSize,
      setEditorFont,
      setEditorFontSize,
      updateFontSettings,
      editorWidth,
      sidebarWidth,
      toolbarConfig,
      setToolbarConfig,
      shortcuts,
      updateShortcut,
      resetShortcuts,
    },
    setSidebarWidth,
    setEditorWidth,
  };
}

/**
 * Keeps the stored toolbar configuration equal to the live one: after the first render (so a
 * partial stored object is completed to every item) and after every change.
 */
export function useToolbarConfigWriteBack(toolbarConfig: ToolbarConfig): void {
  useEffect(() => {
    storeSetting('toolbarConfig', toolbarConfig);
  }, [toolbarConfig]);
}
