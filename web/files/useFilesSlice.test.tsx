import { act, render } from '@testing-library/react';
import { useRef, useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useTabs, type TabsState } from '../workspace/useTabs';
import { useToast } from '../workspace/useToast';
import { RECENT_FILES_KEY } from './recentFiles';
import { documentsAtStart } from './documentsAtStart';
import type { StartupDocument } from '../shell';
import { MemoryFiles } from './testing/fileEnv';
import { tabsView } from '../workspace/testing/tabsView';
import {
  useFilesSlice,
  useNativeBridge,
  type FilesHost,
  type FilesState,
  type SaveTab,
} from './useFilesSlice';

// The desktop program as the files subsystem sees it: the in-memory files and dialogs, plus host
// commands and events that the test fires itself.
class FakeHost extends MemoryFiles implements FilesHost {
  isDesktop = true;
  commands: string[] = [];
  cliFiles: string[] = [];
  private handlers = new Map<string, (payload: unknown) => void>();

  async callHost(command: string) {
    this.commands.push(command);
    return command === 'get_cli_files' ? this.cliFiles : null;
  }
  async onEvent(event: string, handler: (payload: unknown) => void) {
    this.handlers.set(event, handler);
    return async () => void this.handlers.delete(event);
  }
  onFileDrop(handler: (payload: unknown) => void) {
    return this.onEvent('window:file-drop', handler);
  }
  handed: StartupDocument[] | null = null;
  forgotten = false;
  startupDocuments() {
    return this.handed;
  }
  forgetStartupDocuments() {
    this.forgotten = true;
  }
  emit(event: string, payload: unknown = null) {
    this.handlers.get(event)?.(payload);
  }
}

let host: FakeHost;
let page: { tabs: TabsState; files: FilesState; toasts: string[] };

function Harness() {
  const toast = useToast();
  // As the page does: the handed documents already read are tabs of the first render.
  const [atStart] = useState(() => documentsAtStart(host.startupDocuments?.() ?? null));
  const tabs = useTabs('', undefined, atStart);
  const saveFileRef = useRef<SaveTab | null>(null);
  const files = useFilesSlice({
    host,
    tabs,
    showToastRef: toast.showToastRef,
    saveFileRef,
    openedAtStart: atStart.map(({ path, content }, i) => ({ tabId: tabs.startTabIds[i], path, content })),
  });
  tabs.links.current = { askToCloseTab: files.setShowCloseConfirm, onTabClosed: files.onTabClosed };
  useNativeBridge(files.startBridge);
  page = { tabs, files, toasts: page?.toasts ?? [] };
  if (toast.slice.copyToast && page.toasts[page.toasts.length - 1] !== toast.slice.toastMessage)
    page.toasts.push(toast.slice.toastMessage);
  return null;
}

const active = () => tabsView(page.tabs.slice.tabStore).activeTab!;
const settle = () => act(async () => new Promise((r) => setTimeout(r, 0)));

beforeEach(() => {
  host = new FakeHost();
  page = undefined as unknown as typeof page;
});

describe('opening, saving and closing through the page', () => {
  it('opens the command-line files, then reports ready', async () => {
    host.disk.set('/home/u/a.md', 'A');
    host.cliFiles = ['/home/u/a.md'];
    render(<Harness />);
    await settle();
    expect(active()).toMatchObject({ content: 'A', currentFile: 'a.md', readOnly: false });
    expect(host.commands).toEqual(['get_cli_files', 'frontend_ready']);
    expect(JSON.parse(localStorage.getItem(RECENT_FILES_KEY)!)).toMatchObject([
      { name: 'a.md', path: '/home/u/a.md' },
    ]);
  });

  it('handed documents already read are tabs of the first render, opened from their paths', async () => {
    // The second one the page must read itself; the third follows it, as handed.
    host.disk.set('/home/u/b.md', 'B');
    host.disk.set('/home/u/c.md', 'C on disk');
    host.handed = [
      { path: '/home/u/a.md', content: 'A' },
      { path: '/home/u/b.md' },
      { path: '/home/u/c.md', content: 'C' },
    ];
    let firstRender: string[] = [];
    function FirstRender() {
      if (firstRender.length === 0) firstRender = page.tabs.tabsRef.current.map((tab) => tab.content);
      return null;
    }
    render(
      <>
        <Harness />
        <FirstRender />
      </>,
    );
    expect(firstRender).toEqual(['', 'A']);
    await settle();
    expect(page.tabs.tabsRef.current.map((tab) => [tab.currentFile, tab.content])).toEqual([
      [null, ''],
      ['a.md', 'A'],
      ['b.md', 'B'],
      ['c.md', 'C'],
    ]);
    expect(host.forgotten).toBe(true);
    expect(host.commands).toEqual(['frontend_ready']);
    expect(JSON.parse(localStorage.getItem(RECENT_FILES_KEY)!).map((f: { path: string }) => f.path)).toEqual([
      '/home/u/c.md',
      '/home/u/b.md',
      '/home/u/a.md',
    ]);
    // The first-render tab saves back to its own file, without a dialog.
    act(() => page.tabs.slice.switchTab(page.tabs.tabsRef.current[1].id));
    act(() => page.tabs.slice.handleContentChange('A2'));
    await act(async () => void (await page.files.slice.handleSaveFile()));
    expect(host.disk.get('/home/u/a.md')).toBe('A2');
    expect(host.saveDialogs).toEqual([]);
  });

  it('saves a document handed over by a second launch back to its own file', async () => {
    host.disk.set('/home/u/notes/plan.md', 'old');
    render(<Harness />);
    await settle();
    await act(async () => host.emit('open-file-from-instance', '/home/u/notes/plan.md'));
    await settle();
    act(() => page.tabs.slice.handleContentChange('new'));
    let saved = false;
    await act(async () => {
      saved = await page.files.slice.handleSaveFile();
    });
    expect(saved).toBe(true);
    expect(host.disk.get('/home/u/notes/plan.md')).toBe('new');
    expect(host.saveDialogs).toEqual([]);
    expect(active()).toMatchObject({ currentFile: 'plan.md', initialSavedContent: 'new' });
    expect(page.toasts).toContain('文件已保存');
  });

  it('asks before the window closes, saves through the dialog, then lets it close', async () => {
    render(<Harness />);
    await settle();
    act(() => page.tabs.slice.handleContentChange('# 会议记录'));
    await act(async () => host.emit('close-requested'));
    expect(page.files.slice.showCloseConfirm).toEqual({ isGlobal: true });
    host.saveAnswers.push('/home/u/会议记录.md');
    await act(async () => page.files.slice.handleSaveAndClose());
    expect(host.saveDialogs[0].defaultPath).toBe('会议记录.md');
    expect(host.disk.get('/home/u/会议记录.md')).toBe('# 会议记录');
    expect(host.commands[host.commands.length - 1]).toBe('continue_close');
  });

  it('before the program ends for an update: no question when all is saved, else the question decides', async () => {
    render(<Harness />);
    await settle();
    expect(await page.files.confirmLeave()).toBe(true);
    expect(page.files.slice.showCloseConfirm).toBeNull();

    act(() => page.tabs.slice.handleContentChange('# 草稿'));
    const answers: boolean[] = [];
    const ask = () => act(async () => void page.files.confirmLeave().then((leave) => answers.push(leave)));

    await ask();
    expect(page.files.slice.showCloseConfirm).toMatchObject({ isGlobal: true });
    await act(async () => page.files.slice.handleForceClose()); // "不保存"
    expect(answers).toEqual([true]);
    expect(host.commands).not.toContain('continue_close');

    await ask();
    await act(async () => page.files.slice.handleCancelClose());
    expect(answers).toEqual([true, false]);
    expect(host.commands).not.toContain('cancel_close');

    // A close of the window meanwhile replaces the question: the update does not go on.
    await ask();
    await act(async () => host.emit('close-requested'));
    expect(answers).toEqual([true, false, false]);
    expect(page.files.slice.showCloseConfirm).toEqual({ isGlobal: true });

    await ask();
    host.saveAnswers.push('/home/u/草稿.md');
    await act(async () => page.files.slice.handleSaveAndClose());
    expect(host.disk.get('/home/u/草稿.md')).toBe('# 草稿');
    expect(answers).toEqual([true, false, false, true]);
  });

  it('closing an unsaved tab asks by its name; "不保存" closes it', async () => {
    host.disk.set('/d/x.md', 'x');
    render(<Harness />);
    await settle();
    await act(async () => {
      await page.files.openFileFromPath('/d/x.md');
    });
    act(() => page.tabs.slice.handleContentChange('x2'));
    const id = active().id;
    act(() => page.tabs.slice.handleCloseTab(id));
    expect(page.files.slice.showCloseConfirm).toEqual({ tabId: id, filename: 'x.md' });
    act(() => page.files.slice.handleForceClose());
    expect(tabsView(page.tabs.slice.tabStore).tabs.map((t) => t.id)).not.toContain(id);
    expect(page.files.slice.showCloseConfirm).toBeNull();
  });

  it('recent files: re-opened read-only, cleared with the stored key', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.disk.set('/d/r.md', 'recent');
    render(<Harness />);
    await settle();
    await act(async () => {
      await page.files.openFileFromPath('/d/r.md');
    });
    act(() => page.files.slice.setShowRecentFiles(true));
    await act(async () => page.files.slice.openRecentFile(page.files.slice.recentFiles[0]));
    expect(active()).toMatchObject({ content: 'recent', currentFile: 'r.md', readOnly: true });
    expect(page.files.slice.showRecentFiles).toBe(false);
    act(() => page.files.slice.clearRecentFiles());
    expect(page.files.slice.recentFiles).toEqual([]);
    expect(localStorage.getItem(RECENT_FILES_KEY)).toBeNull();
  });
});
