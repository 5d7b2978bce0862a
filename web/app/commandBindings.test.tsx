// Every control of the page's chrome that starts a user operation runs a registered command: the
// real page is drawn, each region opened, and every button and check box in it must name a
// registered command and, when clicked, run that command through the registry.
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getCommand, registerCommands, runCommand } from '../commands/registry';
import { FakeBridge, removeBridge } from '../shell/testing/fakeBridge';
import { App } from './App';

// Controls that start no operation of their own: the emoji picker's categories only choose which
// emojis the picker lists.
const EXEMPT = [/^emoji-category-/];

type Region = [name: string, open: () => HTMLElement];

const byId = (id: string) => screen.getByTestId(id);
const click = (id: string) => act(() => void fireEvent.click(byId(id)));
const openIfClosed = (menu: string, button: string) => {
  if (!screen.queryByTestId(menu)) click(button);
  return byId(menu);
};

const REGIONS: Region[] = [
  ['toolbar', () => byId('toolbar')],
  ['open menu', () => openIfClosed('open-menu', 'toolbar-open')],
  ['save menu', () => openIfClosed('save-menu', 'toolbar-save')],
  [
    'toolbar customisation menu',
    () => {
      if (!screen.queryByTestId('toolbar-menu')) fireEvent.contextMenu(byId('toolbar-row'));
      return byId('toolbar-menu');
    },
  ],
  [
    'recent-files menu',
    () => {
      if (!screen.queryByTestId('recent-files-menu')) act(() => void runCommand('recentFiles'));
      return byId('recent-files-menu');
    },
  ],
  [
    'tab menu',
    () => {
      if (!screen.queryByTestId('tab-context-menu')) fireEvent.contextMenu(screen.getAllByTestId('tab')[0]);
      return byId('tab-context-menu');
    },
  ],
  [
    'editor menu',
    () => {
      if (!screen.queryByTestId('editor-context-menu')) fireEvent.contextMenu(byId('editor-textarea'));
      return byId('editor-context-menu');
    },
  ],
  ...(['favorites', 'outline', 'history', 'snippets'] as const).map<Region>((panel) => [
    `sidebar ${panel} panel`,
    () => {
      if (!screen.queryByTestId('sidebar')) click('toolbar-sidebar');
      if (!screen.queryByTestId(`sidebar-panel-${panel}`)) click(`sidebar-tab-${panel}`);
      return byId('sidebar');
    },
  ]),
  ...(
    [
      ['theme popover', 'theme', 'theme-selector'],
      ['emoji picker', 'emoji', 'emoji-picker'],
      ['completion menu', 'smartCompletion', 'completion-menu'],
    ] as const
  ).map<Region>(([name, command, popover]) => [
    name,
    () => {
      if (!screen.queryByTestId(popover)) act(() => void runCommand(command));
      return byId(popover);
    },
  ]),
  ['editor header', () => byId('editor-header')],
  [
    'reading view header',
    () => {
      if (!screen.queryByTestId('reading-view-title')) act(() => void runCommand('readingMode'));
      return byId('reading-view-title').parentElement!;
    },
  ],
  ['preview header', () => byId('preview-pane').firstElementChild as HTMLElement],
  ['tab bar', () => byId('tab-bar')],
  [
    'picture cards',
    () => {
      if (!screen.queryByTestId('image-card')) {
        act(() => {
          fireEvent.change(byId('editor-textarea'), {
            target: { value: '# Heading\n![a](data:image/png;base64,AAAA)\ntext' },
          });
        });
      }
      return byId('image-cards');
    },
  ],
  [
    'folder tree',
    () => {
      // The desktop program's folder dialog and folder listing, answered once per drawn page.
      if (!window.__quillmereBridge) {
        new FakeBridge()
          .answer('dialog:open', () => '/r')
          .answer('read_dir_by_path', () => [
            {
              name: 'notes',
              path: '/r/notes',
              children: [{ name: 'a.md', path: '/r/notes/a.md', children: null }],
            },
            { name: 'top.md', path: '/r/top.md', children: null },
          ])
          .install();
        act(() => void runCommand('openFolder'));
      }
      return byId('file-tree-panel');
    },
  ],
  [
    'find bar',
    () => {
      if (!screen.queryByTestId('replace-input')) act(() => void runCommand('replace'));
      return byId('find-bar');
    },
  ],
];

const controlsOf = (root: HTMLElement) =>
  [
    ...root.querySelectorAll<HTMLElement>('button, input[type="checkbox"], [role="menuitem"], [role="tab"]'),
  ].filter((control) => !EXEMPT.some((pattern) => pattern.test(control.getAttribute('data-testid') ?? '')));

/** What tells a control apart from the others of its region, when the region is drawn anew. */
const selectorOf = (control: HTMLElement) => {
  const command = control.getAttribute('data-command');
  const subject = control.getAttribute('data-command-subject');
  const testId = control.getAttribute('data-testid');
  return [
    `[data-command="${command}"]`,
    subject === null ? '' : `[data-command-subject="${subject}"]`,
    testId === null ? '' : `[data-testid="${testId}"]`,
  ].join('');
};

beforeEach(() => {
  localStorage.setItem('quillmere-welcomed', 'true');
  // One entry in each stored list, so their entries are drawn.
  localStorage.setItem(
    'quillmere-favorites',
    JSON.stringify([{ name: 'fav.md', path: null, contentSnapshot: '# fav', timestamp: 1 }]),
  );
  localStorage.setItem(
    'quillmere-recent-files',
    JSON.stringify([{ name: 'recent.md', content: 'r', timestamp: 1 }]),
  );
});

afterEach(() => removeBridge());

function drawPage() {
  render(<App />);
  // A heading for the outline to list.
  act(() => {
    const area = byId('editor-textarea') as HTMLTextAreaElement;
    fireEvent.change(area, { target: { value: '# Heading\ntext' } });
  });
}

/** The controls of a region once drawn; popovers fill in what they load (the emoji table). */
async function controlsIn(open: () => HTMLElement): Promise<HTMLElement[]> {
  await waitFor(() => expect(controlsOf(open()).length).toBeGreaterThan(0));
  return controlsOf(open());
}

describe('the controls of the chrome', () => {
  it.each(REGIONS)('of the %s each name a registered command', async (_, open) => {
    drawPage();
    const unbound = (await controlsIn(open))
      .filter((control) => !getCommand(control.getAttribute('data-command') ?? ''))
      .map((control) => control.outerHTML.slice(0, 120));
    expect(unbound).toEqual([]);
  });

  it.each(REGIONS)('of the %s run their command through the registry when clicked', async (_, open) => {
    drawPage();
    const selectors = (await controlsIn(open)).map(selectorOf);
    for (const selector of selectors) {
      const control = controlsOf(open()).find((candidate) => selectorOf(candidate) === selector);
      expect(control, selector).toBeDefined();
      if (!control || control.hasAttribute('disabled')) continue;
      const id = control.getAttribute('data-command')!;
      const original = getCommand(id)!;
      const run = vi.fn();
      // The same id registered again stands in for the real command until it is put back.
      const removeStandIn = registerCommands([{ ...original, isEnabled: undefined, run }]);
      try {
        act(() => void fireEvent.click(control));
      } finally {
        removeStandIn();
        registerCommands([original]);
      }
      const subject = control.getAttribute('data-command-subject');
      expect(run, selector).toHaveBeenCalledTimes(1);
      if (subject !== null) {
        expect(String(run.mock.calls[0][0]?.subject), selector).toBe(subject);
      }
    }
  });
});

describe('an entry of the history panel', () => {
  it('restores its version through the command, named by the version', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    try {
      drawPage();
      // Autosave takes a version of the changed text ten seconds after the last change.
      act(() => void vi.advanceTimersByTime(10_000));
      act(() => {
        fireEvent.change(byId('editor-textarea'), { target: { value: 'changed since' } });
      });
      const history = REGIONS.find(([name]) => name === 'sidebar history panel')![1];
      const entry = history().querySelector<HTMLElement>('[data-command="restoreVersion"]')!;
      expect(entry.getAttribute('data-command-subject')).not.toBeNull();
      act(() => void fireEvent.click(entry));
      expect((byId('editor-textarea') as HTMLTextAreaElement).value).toBe('# Heading\ntext');
    } finally {
      vi.useRealTimers();
    }
  });
});
