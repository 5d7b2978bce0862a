// The welcome, help and settings dialogs and the theme popover: their open flags, and the
// commands the toolbar and the keys run to open them.
import { HelpCircle, Palette, Type } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { useRegisteredCommands, type Command, type CommandInvocation } from '../commands/registry';
import { readStoredText, writeStoredText } from '../workspace/storage';
import { STORAGE_KEYS, type AppTheme } from '../workspace/settingsSchema';
import { storeSetting, systemPrefersDark } from '../workspace/settingsTable';
import { useLatest } from '../workspace/useLatest';
import type { PopupAnchor } from '../ui/menuPosition';

export interface DialogsSlice {
  showWelcome: boolean;
  dismissWelcome: () => void;
  showHelpModal: boolean;
  setShowHelpModal: (open: boolean) => void;
  showSettings: boolean;
  setShowSettings: (open: boolean) => void;
  showThemeSelector: boolean;
  setShowThemeSelector: (open: boolean) => void;
  themeAnchor: PopupAnchor | null;
  chooseAppTheme: (theme: AppTheme) => void;
}

export interface ThemeTarget {
  setDarkMode: (on: boolean) => void;
  setAppTheme: (theme: AppTheme) => void;
}

/** Where the theme popover opens when a key or menu, not the toolbar button, starts it. */
const DEFAULT_THEME_ANCHOR: PopupAnchor = { left: 8, bottom: 48 };
const HELP_LABEL = '帮助';

/** The command that switches the page's theme to the one its invocation names. */
export const CHOOSE_APP_THEME = 'chooseAppTheme';

export function useDialogsSlice(theme: ThemeTarget): DialogsSlice {
  const [showWelcome, setShowWelcome] = useState(() => readStoredText(STORAGE_KEYS.welcomed) !== 'true');
  const [showHelpModal, setShowHelpModal] = useState(false);
  const [showSettings, setShowSettings] = useState(false);
  const [showThemeSelector, setShowThemeSelector] = useState(false);
  const [themeAnchor, setThemeAnchor] = useState<PopupAnchor | null>(null);
  const themeTarget = useLatest(theme);

  // A refused write only means the dialog comes again at the next start.
  const dismissWelcome = useCallback(() => {
    writeStoredText(STORAGE_KEYS.welcomed, 'true');
    setShowWelcome(false);
  }, []);

  // "跟随系统" reads the system's scheme once, when chosen; later changes wait for the next choice.
  const chooseAppTheme = useCallback(
    (choice: AppTheme) => {
      const dark = choice === 'dark' ? true : choice === 'light' ? false : systemPrefersDark();
      themeTarget.current.setDarkMode(dark);
      themeTarget.current.setAppTheme(choice);
      storeSetting('appTheme', choice);
      setShowThemeSelector(false);
    },
    [themeTarget],
  );

  useRegisteredCommands(
    useMemo(
      (): Command[] => [
        {
          id: 'help',
          label: HELP_LABEL,
          icon: HelpCircle,
          keys: { shortcut: 'help' },
          // The welcome dialog's short list names it as the toolbar does.
          wording: { keyTable: '打开帮助', welcome: HELP_LABEL },
          run: () => setShowHelpModal(true),
        },
        { id: 'fontSettings', label: '字体设置', icon: Type, run: () => setShowSettings(true) },
        {
          id: CHOOSE_APP_THEME,
          label: '切换主题',
          run: ({ subject } = {}) => {
            if (subject === 'light' || subject === 'dark' || subject === 'system') chooseAppTheme(subject);
          },
        },
        {
          id: 'theme',
          label: '主题',
          icon: Palette,
          run: (invocation?: CommandInvocation) => {
            setThemeAnchor(invocation?.anchor ?? DEFAULT_THEME_ANCHOR);
            setShowThemeSelector((open) => !open);
          },
        },
      ],
      [chooseAppTheme],
    ),
  );

  return useMemo(
    () => ({
      showWelcome,
      dismissWelcome,
      showHelpModal,
      setShowHelpModal,
      showSettings,
      setShowSettings,
      showThemeSelector,
      setShowThemeSelector,
      themeAnchor,
      chooseAppTheme,
    }),
    [
      showWelcome,
      dismissWelcome,
      showHelpModal,
      showSettings,
      showThemeSelector,
      themeAnchor,
      chooseAppTheme,
    ],
  );
}
