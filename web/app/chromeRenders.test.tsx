import { act, fireEvent, render, screen } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { App } from './App';

const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;

const textArea = () => screen.getByTestId('editor-textarea') as HTMLTextAreaElement;

function typeAt(at: number, text: string) {
  const area = textArea();
  act(() => {
    setValue.call(area, area.value.slice(0, at) + text + area.value.slice(at));
    area.setSelectionRange(at + text.length, at + text.length);
    area.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const typeAtEnd = (text: string) => typeAt(textArea().value.length, text);

// Typed keys reach the views that show the text at the next frame.
const nextFrame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));

beforeEach(() => {
  // Past the first start: the page opens an empty tab instead of the welcome document.
  localStorage.setItem('quillmere-welcomed', 'true');
  globalThis.__quillmereRenderProbe = {};
});
afterEach(() => {
  globalThis.__quillmereRenderProbe = undefined;
});

const renders = () => ({ ...globalThis.__quillmereRenderProbe });

// The toolbar's buttons as drawn: which commands they run, and which of them are disabled.
const toolbarButtons = () =>
  [...document.querySelectorAll<HTMLButtonElement>('button[data-testid^="toolbar-"]')].map(
    (button) => `${button.dataset.command}${button.disabled ? ' (disabled)' : ''}`,
  );

it('draws the window at start in one commit, each control already with its command and state', () => {
  // Mounted twice: a second page in the same registry starts as the first did.
  for (let mount = 0; mount < 2; mount++) {
    const commits: string[] = [];
    let firstDrawn: string[] = [];
    const view = render(
      <Profiler
        id="app"
        onRender={(_id, phase) => {
          commits.push(phase);
          if (phase === 'mount') firstDrawn = toolbarButtons();
        }}
      >
        <App />
      </Profiler>,
    );
    expect(commits).toEqual(['mount']);
    expect(firstDrawn).toEqual(expect.arrayContaining(['saveMenu', 'undo (disabled)', 'bold', 'help']));
    expect(firstDrawn).toEqual(toolbarButtons());
    view.unmount();
    expect(toolbarButtons()).toEqual([]);
  }
});

it('re-renders on a keystroke only the status bar, once a frame, and the tab bar when the unsaved mark first shows', async () => {
  render(<App />);
  fireEvent.click(screen.getByTestId('toolbar-sidebar'));
  fireEvent.click(screen.getByTestId('sidebar-tab-outline'));
  typeAtEnd('# Title\n');
  await nextFrame();
  expect(screen.getAllByTestId('outline-entry').map((entry) => entry.textContent)).toEqual(['#Title']);

  globalThis.__quillmereRenderProbe = {};
  typeAtEnd('a');
  expect(renders()).toEqual({});
  await nextFrame();
  // The tab was already unsaved and the outline keeps its heading: only the counts change.
  expect(renders()).toEqual({ StatusBar: 1 });
  expect(screen.getByTestId('status-counts').textContent).toBe('字符数: 9 | 行数: 2');

  // Keys that come faster than frames are drawn together.
  globalThis.__quillmereRenderProbe = {};
  typeAtEnd('b');
  typeAtEnd('c');
  await nextFrame();
  expect(renders()).toEqual({ StatusBar: 1 });
  expect(screen.getByTestId('status-counts').textContent).toBe('字符数: 11 | 行数: 2');
});

it('redraws the tab bar and the toolbar once, on the edit that makes the tab unsaved', async () => {
  render(<App />);
  globalThis.__quillmereRenderProbe = {};
  typeAtEnd('x');
  await nextFrame();
  expect(renders()).toEqual({ StatusBar: 1, Toolbar: 1, TabBar: 1, TabButton: 1 });
  expect(screen.getByTestId('tab-unsaved')).toBeTruthy();
  expect(screen.getByTestId('status-saved').textContent).toBe('未保存');
});

it('keeps the outline drawn when a line break moves a heading, and jumps to where it is now', async () => {
  render(<App />);
  fireEvent.click(screen.getByTestId('toolbar-sidebar'));
  fireEvent.click(screen.getByTestId('sidebar-tab-outline'));
  typeAtEnd('intro\n# Title\nbody');
  await nextFrame();
  globalThis.__quillmereRenderProbe = {};
  typeAt(0, '\n\n');
  await nextFrame();
  expect(renders()).toEqual({ StatusBar: 1 });
  fireEvent.click(screen.getByTestId('outline-entry'));
  const area = textArea();
  expect(area.selectionStart).toBe(area.value.indexOf('# Title'));
  expect(area.selectionEnd).toBe(area.selectionStart);
  expect(document.activeElement).toBe(area);
});

it('closes the active tab from the tab menu, whichever entry was right-clicked, asking first when unsaved', () => {
  render(<App />);
  fireEvent.click(screen.getByTestId('tab-new'));
  const [first, second] = screen.getAllByTestId('tab');
  fireEvent.click(first);
  typeAtEnd('changed');
  fireEvent.contextMenu(second, { clientX: 10, clientY: 10 });
  fireEvent.click(screen.getByTestId('menu-closeTab'));
  expect(screen.queryByTestId('tab-context-menu')).toBeNull();
  expect(screen.getByTestId('close-confirm')).toBeTruthy();
  expect(screen.getAllByTestId('tab')).toHaveLength(2);
});
