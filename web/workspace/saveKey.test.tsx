import { fireEvent, render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { createTab, type DocumentTab } from './documentTab';
import { useSaveKey, type SaveTab } from './saveKey';

const tabs = [createTab('first'), createTab('second')];

/** A text area with its own save key, as the editor has, under the page-wide save key. */
function Page({ save, editorSavesToo }: { save: SaveTab; editorSavesToo: boolean }) {
  const saveFileRef = useRef<SaveTab | null>(save);
  const tabsRef = useRef<DocumentTab[]>(tabs);
  const activeTabIdRef = useRef(tabs[1].id);
  useSaveKey(saveFileRef, tabsRef, activeTabIdRef);
  const onKeyDown = (event: React.KeyboardEvent) => {
    if (editorSavesToo && event.ctrlKey && event.key === 's') {
      event.preventDefault();
      void save(tabs[1]);
    }
  };
  return <textarea aria-label="editor" onKeyDown={onKeyDown} />;
}

describe('the page-wide save key', () => {
  it.each([
    ['Ctrl+S', { key: 's', ctrlKey: true }, 1],
    ['Cmd+S', { key: 's', metaKey: true }, 1],
    ['Ctrl+Alt+S', { key: 's', ctrlKey: true, altKey: true }, 1],
    ['Ctrl+Shift+S', { key: 'S', ctrlKey: true, shiftKey: true }, 0],
    ['plain s', { key: 's' }, 0],
  ])('%s outside the editor saves %d time(s), the active tab', (_, keys, saves) => {
    const save = vi.fn(async () => true);
    render(<Page save={save} editorSavesToo={false} />);
    const notPrevented = fireEvent.keyDown(document.body, keys);
    expect(save).toHaveBeenCalledTimes(saves);
    if (saves) expect(save).toHaveBeenCalledWith(tabs[1]);
    expect(notPrevented).toBe(saves === 0);
  });

  it.each([true, false])(
    'one press in the editor starts exactly one save (editor saves: %s)',
    (editorSavesToo) => {
      const save = vi.fn(async () => true);
      render(<Page save={save} editorSavesToo={editorSavesToo} />);
      fireEvent.keyDown(screen.getByLabelText('editor'), { key: 's', ctrlKey: true });
      expect(save).toHaveBeenCalledTimes(1);
    },
  );
});
