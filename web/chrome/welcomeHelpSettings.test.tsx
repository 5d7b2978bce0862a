import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { registerCommands, runCommand } from '../commands/registry';
import { STORAGE_KEYS } from '../workspace/settingsSchema';
import { HelpModal } from './HelpModal';
import { SettingsModal, type SettingsModalProps } from './SettingsModal';
import { ThemeSelectorMenu } from './ThemeSelectorMenu';
import { useDialogsSlice } from './useDialogsSlice';
import { WELCOME_DOCUMENT } from './welcomeDocument';
import { WelcomeModal } from './WelcomeModal';

function settingsProps(overrides: Partial<SettingsModalProps> = {}): SettingsModalProps {
  return {
    darkMode: false,
    version: '1.0.7',
    highlightTheme: 'github-dark',
    shortcuts: { save: 'ctrl+s', find: 'ctrl+f' },
    editorFont: 'Consolas, Monaco, monospace',
    editorFontSize: 14,
    changeHighlightTheme: vi.fn(),
    updateShortcut: vi.fn(),
    resetShortcuts: vi.fn(),
    setEditorFont: vi.fn(),
    setEditorFontSize: vi.fn(),
    updateFontSettings: vi.fn(),
    onClose: vi.fn(),
    ...overrides,
  };
}

describe('welcome document', () => {
  it('is 31 lines ending with a line break, with the template text as written', () => {
    const lines = WELCOME_DOCUMENT.split('\n');
    expect(lines).toHaveLength(32);
    expect(lines[31]).toBe('');
    expect(WELCOME_DOCUMENT).toContain('`Hello, ${' + 'name}!`');
  });
});

describe('welcome and help', () => {
  it('stores the flag on the backdrop as on "开始使用", and the help opens above it', () => {
    const { result } = renderHook(() => useDialogsSlice({ setDarkMode: vi.fn(), setAppTheme: vi.fn() }));
    expect(result.current.showWelcome).toBe(true);
    const onShowHelp = vi.fn();
    render(
      <WelcomeModal
        darkMode={false}
        shortcuts={{}}
        onDismiss={result.current.dismissWelcome}
        onShowHelp={onShowHelp}
      />,
    );
    fireEvent.click(screen.getByText('查看详细帮助'));
    expect(onShowHelp).toHaveBeenCalled();
    expect(localStorage.getItem(STORAGE_KEYS.welcomed)).toBeNull();
    fireEvent.click(screen.getByTestId('welcome'));
    expect(result.current.showWelcome).toBe(true);
    act(() => fireEvent.click(screen.getByTestId('welcome-backdrop')));
    expect(result.current.showWelcome).toBe(false);
    expect(localStorage.getItem(STORAGE_KEYS.welcomed)).toBe('true');
  });

  it('a later start shows no welcome; the help command opens the help', () => {
    localStorage.setItem(STORAGE_KEYS.welcomed, 'true');
    const { result } = renderHook(() => useDialogsSlice({ setDarkMode: vi.fn(), setAppTheme: vi.fn() }));
    expect(result.current.showWelcome).toBe(false);
    act(() => void runCommand('help'));
    expect(result.current.showHelpModal).toBe(true);
  });

  it("names the keys the page acts on, the user's own included", () => {
    render(
      <WelcomeModal
        darkMode={false}
        shortcuts={{ redo: 'ctrl+y' }}
        onDismiss={vi.fn()}
        onShowHelp={vi.fn()}
      />,
    );
    expect(screen.getByText('Ctrl + Z / Ctrl + Y')).toBeTruthy();
    expect(screen.getByText('F1')).toBeTruthy();
    render(<HelpModal darkMode shortcuts={{}} onClose={vi.fn()} />);
    expect(screen.getByText('Ctrl+Shift+Z')).toBeTruthy();
  });
});

describe('settings dialog', () => {
  it('applies only usable combinations, and an empty field', () => {
    const props = settingsProps();
    render(<SettingsModal {...props} />);
    const field = screen.getByTestId('shortcut-find') as HTMLInputElement;
    for (const typed of ['', 'f', 'ctrl+', 'ctrl+G']) fireEvent.change(field, { target: { value: typed } });
    expect(props.updateShortcut).toHaveBeenCalledTimes(2);
    expect(props.updateShortcut).toHaveBeenNthCalledWith(1, 'find', '');
    expect(props.updateShortcut).toHaveBeenNthCalledWith(2, 'find', 'ctrl+g');
    fireEvent.change(field, { target: { value: 'g' } });
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(field.value).toBe('g');
    expect(props.updateShortcut).toHaveBeenCalledTimes(2);
  });

  it('refuses a combination another command has, naming it, and takes the next free one', () => {
    const unregister = registerCommands([
      { id: 'save', label: '保存', keys: { shortcut: 'save' }, run: vi.fn() },
      { id: 'bold', label: '粗体 (Ctrl+B)', keys: { shortcut: 'bold' }, run: vi.fn() },
    ]);
    try {
      const props = settingsProps();
      render(<SettingsModal {...props} />);
      const field = screen.getByTestId('shortcut-bold') as HTMLInputElement;
      fireEvent.change(field, { target: { value: 'ctrl+s' } });
      expect(field.getAttribute('aria-invalid')).toBe('true');
      expect(screen.getByText('已被「保存」使用，未生效')).toBeTruthy();
      expect(props.updateShortcut).not.toHaveBeenCalled();
      fireEvent.change(field, { target: { value: 'ctrl+shift+s' } });
      expect(props.updateShortcut).toHaveBeenCalledWith('bold', 'ctrl+shift+s');
      expect(field.getAttribute('aria-invalid')).toBe('false');
    } finally {
      unregister();
    }
  });

  it('font changes apply at once and are stored only by saving', () => {
    const props = settingsProps();
    render(<SettingsModal {...props} />);
    fireEvent.change(screen.getByTestId('settings-font-size'), { target: { value: '28' } });
    expect(props.setEditorFontSize).toHaveBeenCalledWith(28);
    fireEvent.click(screen.getByText('取消'));
    expect(props.onClose).toHaveBeenCalled();
    expect(props.updateFontSettings).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('settings-save'));
    expect(props.updateFontSettings).toHaveBeenCalledWith('Consolas, Monaco, monospace', 14);
  });
});

describe('theme popover', () => {
  it.each([
    ['light', false, false],
    ['dark', false, true],
    ['system', true, true],
    ['system', false, false],
  ] as const)('choosing %s with a dark system %s gives dark mode %s', (theme, systemDark, dark) => {
    window.matchMedia = vi
      .fn()
      .mockReturnValue({ matches: systemDark }) as unknown as typeof window.matchMedia;
    const target = { setDarkMode: vi.fn(), setAppTheme: vi.fn() };
    const { result } = renderHook(() => useDialogsSlice(target));
    render(<ThemeSelectorMenu darkMode={false} anchor={{ left: 10, bottom: 30 }} />);
    act(() => fireEvent.click(screen.getByTestId(`theme-${theme}`)));
    expect(target.setDarkMode).toHaveBeenCalledWith(dark);
    expect(target.setAppTheme).toHaveBeenCalledWith(theme);
    expect(localStorage.getItem(STORAGE_KEYS.appTheme)).toBe(theme);
    expect(result.current.showThemeSelector).toBe(false);
  });
});
