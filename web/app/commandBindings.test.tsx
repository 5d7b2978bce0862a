// Every control of the page's chrome that starts a user operation runs a registered command: the
// real page is drawn, each region opened, and every button and check box in it must name a
// registered command and, when clicked, run that command through the registry.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { getCommand, registerCommands, runCommand } from '../commands/registry';
import { App } from './App';

// Controls that start no operation of their own: they edit a field or only close the popup.
const EXEMPT = new Set([
  // The theme popover's choices set a preference of the popover's own (its close is the choice).
  'theme-light',
  'theme-dark',
  'theme-system',
]);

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
  ['editor header', () => byId('editor-header')],
  ['preview header', () => byId('preview-pane').firstElementChild as HTMLElement],
  ['tab bar', () => byId('tab-bar')],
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
  ].filter((control) => !EXEMPT.has(control.getAttribute('data-testid') ?? ''));

/** Where a control is found again after its region was drawn anew. */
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

function drawPage() {
  render(<App />);
  // A heading for the outline to list.
  act(() => {
    const area = byId('editor-textarea') as HTMLTextAreaElement;
    fireEvent.change(area, { target: { value: '# Heading\ntext' } });
  });
}

describe('the controls of the chrome', () => {
  it.each(REGIONS)('of the %s each name a registered command', async (_, open) => {
    drawPage();
    await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    const controls = controlsOf(open());
    expect(controls.length).toBeGreaterThan(0);
    const unbound = controls
      .filter((control) => !getCommand(control.getAttribute('data-command') ?? ''))
      .map((control) => control.outerHTML.slice(0, 120));
    expect(unbound).toEqual([]);
  });

  it.each(REGIONS)('of the %s run their command through the registry when clicked', (_, open) => {
    drawPage();
    const selectors = controlsOf(open()).map(selectorOf);
    for (const selector of selectors) {
      const control = open().querySelector<HTMLElement>(selector);
      expect(control, selector).not.toBeNull();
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
