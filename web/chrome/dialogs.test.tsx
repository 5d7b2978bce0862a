import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { oneValueFor, ProvideSlices } from '../workspace/sliceContext';
import { SettingsContext } from '../workspace/workspaceContexts';
import { TabStoreContext } from '../workspace/tabStore';
import { FilesContext } from '../files/filesContext';
import { UpdaterContext } from '../updater/updaterContext';
import { ChromeContext } from './chromeContext';
import type { CloseConfirmation } from '../files/closeProtocol';
import { createTabStore } from '../workspace/tabStore';
import { createTab, type DocumentTab } from '../workspace/documentTab';
import { AboutModal } from './AboutModal';
import { CloseConfirmModal } from './CloseConfirmModal';
import { NO_PROGRESS } from '../updater/updateStatus';

function tab(id: number, content: string, saved = content): DocumentTab {
  return { ...createTab(content), id, initialSavedContent: saved };
}

function withContext(extra: Record<string, unknown>, ui: React.ReactElement) {
  const { tabs = [tab(1, '')], ...rest } = extra as { tabs?: DocumentTab[] };
  const tabStore = createTabStore({ tabs, activeTabId: tabs[0].id });
  const value = {
    darkMode: false,
    tabStore,
    handleCancelClose: vi.fn(),
    handleForceClose: vi.fn(),
    handleSaveAndClose: vi.fn(async () => undefined),
    setShowAbout: vi.fn(),
    updaterState: 'idle',
    updaterInfo: null,
    updaterProgress: { subscribe: () => () => undefined, get: () => NO_PROGRESS },
    ...rest,
  };
  const contexts = [SettingsContext, TabStoreContext, FilesContext, ChromeContext, UpdaterContext];
  render(<ProvideSlices values={oneValueFor(contexts, value)}>{ui}</ProvideSlices>);
  return { value: value as unknown as Record<string, ReturnType<typeof vi.fn>>, tabStore };
}

describe('CloseConfirmModal', () => {
  it.each<[string, CloseConfirmation, string, string, string[]]>([
    [
      'tab',
      { tabId: 1, filename: 'plan.md' },
      '未保存的更改',
      '文件 "plan.md" 有未保存的更改，是否要保存？',
      ['取消', '不保存', '保存并关闭'],
    ],
    [
      'clear',
      { tabId: 1, filename: '未命名.md', isClear: true },
      '清空内容',
      '文件 "未命名.md" 有未保存的更改，清空前是否先保存？',
      ['取消', '直接清空', '保存并清空'],
    ],
    [
      'window',
      { isGlobal: true },
      '未保存的更改',
      '有 3 个文件尚未保存，确定要关闭吗？',
      ['取消', '不保存', '保存并关闭'],
    ],
  ])('asks the %s question', (_, question, title, text, buttons) => {
    const tabs = [tab(1, 'a*', 'a'), tab(2, 'b'), tab(3, 'c*', 'c'), tab(4, 'd*', 'd')];
    withContext({ tabs }, <CloseConfirmModal question={question} />);
    expect(screen.getByRole('heading').textContent).toBe(title);
    expect(screen.getByTestId('close-confirm-text').textContent).toBe(text);
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(buttons);
  });

  it('recounts the unsaved tabs as they are saved', () => {
    const { tabStore } = withContext(
      { tabs: [tab(1, 'a*', 'a'), tab(2, 'b*', 'b')] },
      <CloseConfirmModal question={{ isGlobal: true }} />,
    );
    expect(screen.getByTestId('close-confirm-text').textContent).toContain('有 2 个');
    act(() => tabStore.update((list) => ({ ...list, tabs: [tab(1, 'a*', 'a*'), tab(2, 'b*', 'b')] })));
    expect(screen.getByTestId('close-confirm-text').textContent).toContain('有 1 个');
  });

  it('buttons call their operations; the backdrop cancels, the panel does not', () => {
    const { value } = withContext({}, <CloseConfirmModal question={{ tabId: 1, filename: 'a.md' }} />);
    fireEvent.click(screen.getByTestId('close-confirm'));
    expect(value.handleCancelClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('不保存'));
    fireEvent.click(screen.getByText('保存并关闭'));
    fireEvent.click(screen.getByTestId('close-confirm-backdrop'));
    expect(value.handleForceClose).toHaveBeenCalledTimes(1);
    expect(value.handleSaveAndClose).toHaveBeenCalledTimes(1);
    expect(value.handleCancelClose).toHaveBeenCalledTimes(1);
  });
});

describe('AboutModal', () => {
  it.each([
    ['1.0.7', '版本 1.0.7'],
    ['', '版本 —'],
  ])('version %j is shown as %s', (version, shown) => {
    withContext({}, <AboutModal version={version} />);
    expect(screen.getByTestId('about-version').textContent).toBe(shown);
  });

  it('closes from the header, the footer and the backdrop, not from the panel', () => {
    const { value } = withContext({}, <AboutModal version="1" />);
    fireEvent.click(screen.getByTestId('about'));
    expect(value.setShowAbout).not.toHaveBeenCalled();
    fireEvent.click(screen.getByLabelText('关闭'));
    fireEvent.click(screen.getByText('关闭'));
    fireEvent.click(screen.getByTestId('about-backdrop'));
    expect(value.setShowAbout.mock.calls).toEqual([[false], [false], [false]]);
  });
});
