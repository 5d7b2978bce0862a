import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useSettings, useToolbarConfigWriteBack } from './useSettings';

function renderSettings() {
  const showToast = vi.fn();
  const hook = renderHook(() => useSettings(showToast));
  return { ...hook, showToast, settings: () => hook.result.current.slice };
}

function refuseWrites() {
  return vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
}

afterEach(() => vi.restoreAllMocks());

describe('shortcut changes', () => {
  it('stores a typed combination lower-cased, keeping the other entries, with a toast each time', () => {
    localStorage.setItem('quillmere-shortcuts', '{"save":"ctrl+s"}');
    const { settings, showToast } = renderSettings();
    act(() => {
      settings().updateShortcut('redo', 'Ctrl+Shift+Z');
      settings().updateShortcut('help', 'F2');
    });
    const expected = { save: 'ctrl+s', redo: 'ctrl+shift+z', help: 'f2' };
    expect(settings().shortcuts).toEqual(expected);
    expect(JSON.parse(localStorage.getItem('quillmere-shortcuts')!)).toEqual(expected);
    expect(showToast.mock.calls).toEqual([['快捷键已更新'], ['快捷键已更新']]);
  });

  it('resets to the ten defaults', () => {
    localStorage.setItem('quillmere-shortcuts', '{}');
    const { settings, showToast } = renderSettings();
    act(() => settings().resetShortcuts());
    expect(Object.keys(settings().shortcuts)).toHaveLength(10);
    expect(JSON.parse(localStorage.getItem('quillmere-shortcuts')!).redo).toBe('ctrl+shift+z');
    expect(showToast).toHaveBeenCalledWith('快捷键已重置为默认');
  });
});

describe('settings with a toast', () => {
  it.each([
    [
      'highlight theme',
      (s: ReturnType<typeof useSettings>['slice']) => s.changeHighlightTheme('nord'),
      { 'quillmere-highlight-theme': 'nord' },
      '代码主题已切换为: nord',
    ],
    [
      'font settings',
      (s: ReturnType<typeof useSettings>['slice']) => s.updateFontSettings('Fira Code', 18),
      { 'quillmere-editor-font': 'Fira Code', 'quillmere-editor-font-size': '18' },
      '字体设置已更新',
    ],
  ])('%s: stores, changes the live value and reports', (_, change, stored, message) => {
    const { settings, showToast } = renderSettings();
    act(() => change(settings()));
    for (const [key, text] of Object.entries(stored)) expect(localStorage.getItem(key)).toBe(text);
    expect(showToast).toHaveBeenCalledWith(message);
  });

  it('still changes the value and reports when storage refuses the write', () => {
    const { settings, showToast } = renderSettings();
    refuseWrites();
    act(() => settings().updateFontSettings('Fira Code', 18));
    expect(settings()).toMatchObject({ editorFont: 'Fira Code', editorFontSize: 18 });
    expect(showToast).toHaveBeenCalledWith('字体设置已更新');
    expect(localStorage.getItem('quillmere-editor-font')).toBeNull();
  });

  it('changes live font values without storing them', () => {
    const { settings } = renderSettings();
    act(() => {
      settings().setEditorFont('serif');
      settings().setEditorFontSize(22);
    });
    expect(settings()).toMatchObject({ editorFont: 'serif', editorFontSize: 22 });
    expect(localStorage.getItem('quillmere-editor-font')).toBeNull();
  });
});

it('writes the toolbar configuration back after start and after each change', () => {
  localStorage.setItem('quillmere-toolbar-config', '{"emoji":false}');
  const { settings } = renderSettings();
  const { rerender } = renderHook((config) => useToolbarConfigWriteBack(config), {
    initialProps: settings().toolbarConfig,
  });
  const stored = () => JSON.parse(localStorage.getItem('quillmere-toolbar-config')!);
  expect(Object.keys(stored())).toHaveLength(30);
  expect(stored()).toMatchObject({ emoji: false, help: true });
  rerender({ ...settings().toolbarConfig, help: false });
  expect(stored()).toMatchObject({ emoji: false, help: false });
});
