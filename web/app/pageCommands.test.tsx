import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dispatchKey } from '../commands/keyDispatcher';
import { isCommandEnabled, runCommand } from '../commands/registry';
import { tabsView } from '../workspace/testing/tabsView';
import { defaultShortcuts, type ShortcutTable } from '../workspace/settingsSchema';
import { usePageCommands, type PageCommandTargets } from './pageCommands';
import { useTabs } from '../workspace/useTabs';

function mountPage(focusMode = false) {
  const targets = {
    handleOpenFile: vi.fn(),
    handleSaveFile: vi.fn(),
    toggleReadingMode: vi.fn(),
    setShowPreview: vi.fn(),
    focusMode,
    toggleFocusMode: vi.fn(),
    exitFocusMode: vi.fn(),
    setShowAbout: vi.fn(),
    recentFileCount: 0,
    setShowRecentFiles: vi.fn(),
    setRecentFilesAnchor: vi.fn(),
    clearRecentFiles: vi.fn(),
  };
  const hook = renderHook(() => {
    const tabs = useTabs('start');
    usePageCommands({ ...targets, tabs: tabs.slice } satisfies PageCommandTargets);
    return tabs;
  });
  return { targets, tabs: hook.result, unmount: hook.unmount };
}

function press(
  key: string,
  init: KeyboardEventInit,
  table: ShortcutTable = defaultShortcuts(),
  target?: Element,
) {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
  if (target) Object.defineProperty(event, 'target', { value: target });
  dispatchKey(event, table);
  return event;
}

let unmount: () => void = () => {};
afterEach(() => unmount());

describe('the save key', () => {
  it.each<[string, string, KeyboardEventInit, ShortcutTable | undefined, number]>([
    ['Ctrl+S', 's', { ctrlKey: true }, undefined, 1],
    ['Cmd+S', 's', { metaKey: true }, undefined, 1],
    ['Ctrl+Shift+S', 'S', { ctrlKey: true, shiftKey: true }, undefined, 0],
    ['Ctrl+S with a table that has no save entry', 's', { ctrlKey: true }, { help: 'f1' }, 1],
    ['Ctrl+S from a dialog text field', 's', { ctrlKey: true }, undefined, 1],
  ])('%s saves %i time(s)', (name, key, init, table, saves) => {
    const page = mountPage();
    unmount = page.unmount;
    const field = name.includes('dialog') ? document.createElement('input') : undefined;
    press(key, init, table, field);
    expect(page.targets.handleSaveFile).toHaveBeenCalledTimes(saves);
  });
});

it('Escape ends focus mode only while it is on', () => {
  const off = mountPage(false);
  press('Escape', {});
  expect(off.targets.exitFocusMode).not.toHaveBeenCalled();
  off.unmount();
  const on = mountPage(true);
  unmount = on.unmount;
  press('Escape', {});
  expect(on.targets.exitFocusMode).toHaveBeenCalledTimes(1);
});

it('undo and redo are enabled by the active tab history, and their keys act only in the editor', () => {
  const page = mountPage();
  unmount = page.unmount;
  const editor = document.createElement('textarea');
  editor.setAttribute('data-key-scope', 'editor');
  expect([isCommandEnabled('undo'), isCommandEnabled('redo')]).toEqual([false, false]);
  act(() => page.tabs.current.slice.handleContentChange('start!'));
  expect([isCommandEnabled('undo'), isCommandEnabled('redo')]).toEqual([true, false]);

  act(() => void press('z', { ctrlKey: true }, undefined, document.createElement('input')));
  expect(tabsView(page.tabs.current.slice.tabStore).activeTab?.content).toBe('start!');
  act(() => void press('z', { ctrlKey: true }, undefined, editor));
  expect(tabsView(page.tabs.current.slice.tabStore).activeTab?.content).toBe('start');
  expect([isCommandEnabled('undo'), isCommandEnabled('redo')]).toEqual([false, true]);
  act(() => void runCommand('redo'));
  expect(tabsView(page.tabs.current.slice.tabStore).activeTab?.content).toBe('start!');
});

it('a page command disappears with the page', () => {
  const page = mountPage();
  page.unmount();
  expect(runCommand('newFile')).toBe(false);
});
