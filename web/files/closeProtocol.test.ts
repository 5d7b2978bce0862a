import { beforeEach, describe, expect, it } from 'vitest';
import { closeKind, createCloseActions, type CloseConfirmation, type CloseTab } from './closeProtocol';

interface Tab extends CloseTab {
  currentFile: string | null;
}

// The page around the close protocol: tabs, the pending question, the host's answers and a save
// whose outcome each test decides per tab (true, false, or a dialog answered later).
class Page {
  tabs: Tab[] = [];
  active: number | null = null;
  pending: CloseConfirmation | null = null;
  host: string[] = [];
  saved: number[] = [];
  saveOutcome = new Map<number, boolean | Promise<boolean>>();
  hostFails = false;

  add(id: number, content: string, saved = content) {
    this.tabs.push({ id, content, initialSavedContent: saved, currentFile: null });
    this.active = id;
  }

  actions() {
    const host = (command: string) => async () => {
      this.host.push(command);
      if (this.hostFails) throw new Error('Command not allowed');
    };
    return createCloseActions<Tab>({
      pending: () => this.pending,
      setPending: (q) => {
        this.pending = q;
      },
      tabs: () => this.tabs,
      activeTabId: () => this.active,
      saveTab: async (tab) => {
        const ok = await (this.saveOutcome.get(tab.id) ?? true);
        if (ok) {
          this.saved.push(tab.id);
          this.tabs = this.tabs.map((t) => (t.id === tab.id ? { ...t, initialSavedContent: t.content } : t));
        }
        return ok;
      },
      doCloseTab: (id) => {
        this.tabs = this.tabs.filter((t) => t.id !== id);
        this.pending = null;
      },
      clearActiveText: () => {
        this.tabs = this.tabs.map((t) => (t.id === this.active ? { ...t, content: '' } : t));
      },
      continueClose: host('continue_close'),
      cancelClose: host('cancel_close'),
    });
  }
}

let page: Page;
beforeEach(() => {
  page = new Page();
});

function deferred() {
  let resolve!: (value: boolean) => void;
  const promise = new Promise<boolean>((r) => (resolve = r));
  return { promise, resolve };
}

describe('closeKind', () => {
  it.each<[CloseConfirmation, string]>([
    [{ tabId: 1, filename: 'a.md' }, 'tab'],
    [{ tabId: 1, filename: 'a.md', isClear: true }, 'clear'],
    [{ isGlobal: true }, 'window'],
    [{ isGlobal: true, isClear: true } as unknown as CloseConfirmation, 'clear'],
  ])('%j is a %s question', (question, kind) => {
    expect(closeKind(question)).toBe(kind);
  });
});

describe('a close request of the window', () => {
  it('with nothing unsaved closes at once', () => {
    page.add(1, 'saved');
    page.actions().onCloseRequested();
    expect(page.host).toEqual(['continue_close']);
    expect(page.pending).toBeNull();
  });

  it('with an unsaved tab asks, replacing a pending tab question', () => {
    page.add(1, 'edited', 'saved');
    page.pending = { tabId: 1, filename: 'a.md' };
    page.actions().onCloseRequested();
    expect(page.pending).toEqual({ isGlobal: true });
    expect(page.host).toEqual([]);
  });
});

describe('the window question', () => {
  beforeEach(() => {
    page.add(1, 'one*', 'one');
    page.add(2, 'clean');
    page.add(3, 'three*', 'three');
    page.pending = { isGlobal: true };
  });

  it('saves the unsaved tabs one after another, then closes', async () => {
    const first = deferred();
    page.saveOutcome.set(1, first.promise);
    const answering = page.actions().handleSaveAndClose();
    await Promise.resolve();
    expect(page.saved).toEqual([]);
    first.resolve(true);
    await answering;
    expect(page.saved).toEqual([1, 3]);
    expect(page.host).toEqual(['continue_close']);
    expect(page.pending).toEqual({ isGlobal: true });
  });

  it('a cancelled second save leaves the window open with the first tab saved', async () => {
    page.saveOutcome.set(3, false);
    await page.actions().handleSaveAndClose();
    expect(page.saved).toEqual([1]);
    expect(page.tabs.find((t) => t.id === 1)?.initialSavedContent).toBe('one*');
    expect(page.host).toEqual([]);
    expect(page.pending).toBeNull();
  });

  it('a second press while the saves run starts no second round', async () => {
    const first = deferred();
    page.saveOutcome.set(1, first.promise);
    const actions = page.actions();
    const answering = actions.handleSaveAndClose();
    await actions.handleSaveAndClose();
    first.resolve(true);
    await answering;
    expect(page.saved).toEqual([1, 3]);
    expect(page.host).toEqual(['continue_close']);
  });

  it.each([
    ['取消', 'handleCancelClose', ['cancel_close'], null],
    ['不保存', 'handleForceClose', ['continue_close'], { isGlobal: true }],
  ] as const)('"%s" tells the host and ignores its failure', async (_, action, host, pending) => {
    page.hostFails = true;
    page.actions()[action]();
    await Promise.resolve();
    expect(page.host).toEqual(host);
    expect(page.pending).toEqual(pending);
    expect(page.saved).toEqual([]);
  });
});

describe('the tab question', () => {
  beforeEach(() => {
    page.add(1, 'edited', 'saved');
    page.add(2, 'other');
    page.pending = { tabId: 1, filename: 'a.md' };
  });

  it.each([
    ['a completed save closes the tab', true, [2]],
    ['a failed or cancelled save keeps it', false, [1, 2]],
  ])('%s', async (_, outcome, remaining) => {
    page.saveOutcome.set(1, outcome);
    await page.actions().handleSaveAndClose();
    expect(page.tabs.map((t) => t.id)).toEqual(remaining);
    expect(page.pending).toBeNull();
  });

  it('"不保存" closes the tab unsaved; "取消" only dismisses, telling the host nothing', () => {
    page.actions().handleCancelClose();
    expect(page.tabs).toHaveLength(2);
    expect(page.pending).toBeNull();
    page.pending = { tabId: 1, filename: 'a.md' };
    page.actions().handleForceClose();
    expect(page.tabs.map((t) => t.id)).toEqual([2]);
    expect(page.saved).toEqual([]);
    expect(page.host).toEqual([]);
  });

  it('a tab closed meanwhile just dismisses the question', async () => {
    page.tabs = page.tabs.filter((t) => t.id !== 1);
    await page.actions().handleSaveAndClose();
    expect(page.pending).toBeNull();
    expect(page.saved).toEqual([]);
  });

  it('a window question raised during the save stays', async () => {
    const save = deferred();
    page.saveOutcome.set(1, save.promise);
    const answering = page.actions().handleSaveAndClose();
    page.pending = { isGlobal: true };
    save.resolve(false);
    await answering;
    expect(page.pending).toEqual({ isGlobal: true });
  });
});

describe('the clear question', () => {
  beforeEach(() => {
    page.add(1, 'text', '');
    page.pending = { tabId: 1, filename: '未命名.md', isClear: true };
  });

  it.each([
    ['a cancelled save leaves the text untouched', false, 'text', []],
    ['after a save the text is emptied and counts as unsaved', true, '', [1]],
  ])('%s', async (_, outcome, content, saved) => {
    page.saveOutcome.set(1, outcome);
    await page.actions().handleSaveAndClose();
    const tab = page.tabs[0];
    expect(tab.content).toBe(content);
    expect(page.saved).toEqual(saved);
    if (outcome) expect(tab.initialSavedContent).toBe('text');
    expect(page.pending).toBeNull();
  });

  it('"直接清空" empties the text without saving', () => {
    page.actions().handleForceClose();
    expect(page.tabs[0].content).toBe('');
    expect(page.saved).toEqual([]);
    expect(page.pending).toBeNull();
  });

  it('never empties another tab that became active while the question was shown', () => {
    page.add(2, 'handed over by a second launch');
    page.actions().handleForceClose();
    expect(page.tabs.map((t) => t.content)).toEqual(['text', 'handed over by a second launch']);
    expect(page.pending).toBeNull();
  });
});

describe('a question raised before the program ends another way (an update)', () => {
  function raise() {
    const left: string[] = [];
    page.pending = { isGlobal: true, onLeave: () => left.push('leave'), onStay: () => left.push('stay') };
    return left;
  }

  it('goes on instead of closing the window when the user does not save', () => {
    page.add(1, 'draft', '');
    const left = raise();
    page.actions().handleForceClose();
    expect(left).toEqual(['leave']);
    expect(page.host).toEqual([]);
    expect(page.pending).toBeNull();
  });

  it('goes on after every unsaved tab is saved, and not when a save fails', async () => {
    page.add(1, 'one', '');
    page.add(2, 'two', '');
    let left = raise();
    await page.actions().handleSaveAndClose();
    expect(page.saved).toEqual([1, 2]);
    expect(left).toEqual(['leave']);
    expect(page.host).toEqual([]);

    page.tabs = page.tabs.map((t) => ({ ...t, content: t.content + '!' }));
    page.saveOutcome.set(2, false);
    left = raise();
    await page.actions().handleSaveAndClose();
    expect(left).toEqual([]);
    expect(page.pending).toBeNull();
  });

  it('cancelled, tells the host nothing', () => {
    page.add(1, 'draft', '');
    raise();
    page.actions().handleCancelClose();
    expect(page.host).toEqual([]);
    expect(page.pending).toBeNull();
  });
});
