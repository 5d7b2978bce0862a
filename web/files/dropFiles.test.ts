import { describe, expect, it, vi } from 'vitest';
import { createDropHandlers } from './dropFiles';

function dropEvent(files: File[]) {
  return { preventDefault: vi.fn(), stopPropagation: vi.fn(), dataTransfer: { files } };
}

const FILES = [
  new File(['# Notes'], 'notes.md'),
  new File(['ignored'], 'list.txt'),
  new File(['<h1>Page</h1>'], 'PAGE.MD'),
];

describe('drops onto the page', () => {
  it('in a plain browser opens the dropped documents read-only, by file name', async () => {
    const opened: [string, string][] = [];
    const over: boolean[] = [];
    const handlers = createDropHandlers({
      isDesktop: false,
      setDragOver: (v) => over.push(v),
      openReadOnly: (text, name) => opened.push([text, name]),
    });
    const event = dropEvent(FILES);
    handlers.handleDragOver(event);
    handlers.handleDrop(event);
    await vi.waitFor(() => expect(opened).toHaveLength(2));
    expect(opened.sort()).toEqual([
      ['# Notes', 'notes.md'],
      ['<h1>Page</h1>', 'PAGE.MD'],
    ]);
    expect(over).toEqual([true, false]);
    expect(event.preventDefault).toHaveBeenCalledTimes(2);
  });

  it('inside the desktop program leaves dropped files to the window', async () => {
    const openReadOnly = vi.fn();
    const handlers = createDropHandlers({ isDesktop: true, setDragOver: () => undefined, openReadOnly });
    const event = dropEvent(FILES);
    handlers.handleDrop(event);
    await new Promise((r) => setTimeout(r, 20));
    expect(openReadOnly).not.toHaveBeenCalled();
    expect(event.preventDefault).toHaveBeenCalled();
  });
});
