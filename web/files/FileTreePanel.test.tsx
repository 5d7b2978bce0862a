import { fireEvent, render, screen } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { expect, it, vi } from 'vitest';
import { registerCommands } from '../commands/registry';
import { oneValueFor, ProvideSlices } from '../workspace/sliceContext';
import { SettingsContext } from '../workspace/workspaceContexts';
import { FilesContext } from './filesContext';
import { FileTreePanel } from './FileTreePanel';
import {
  buildFileTree,
  CLOSE_FILE_TREE,
  findTreeFile,
  OPEN_TREE_FILE,
  TOGGLE_TREE_FOLDER,
  type FileTreeEntry,
  type FileTreeLevel,
} from './folderTree';

const nodes = [
  {
    name: 'notes',
    path: '/r/notes',
    children: [{ name: 'a\nb.md', path: '/r/notes/a\nb.md', children: null }],
  },
  { name: 'top.md', path: '/r/top.md', children: null },
  // Names that are not UTF-8 arrive in their carried form in the path.
  {
    name: 'd\uFFFDj',
    path: '/r/d\u0000e9j',
    children: [{ name: 'caf\uFFFD.md', path: '/r/d\u0000e9j/caf\u0000e9.md', children: null }],
  },
  { name: 'x\\y.md', path: '/r/x\\y.md', children: null },
];

function Page({ opened }: { opened: (entry: FileTreeEntry) => void }) {
  const [tree, setTree] = useState<FileTreeLevel>(() => buildFileTree(nodes, '/r').root);
  const [expanded, setExpanded] = useState<ReadonlyMap<string, boolean>>(new Map());
  const value = { darkMode: false, fileTreeFiles: tree, expandedFolders: expanded };
  // The rows run the commands the files slice registers; these act on this page's own state.
  useEffect(
    () =>
      registerCommands([
        {
          id: OPEN_TREE_FILE,
          label: 'open',
          run: ({ subject } = {}) => {
            const entry = findTreeFile(tree, String(subject));
            if (entry) opened(entry);
          },
        },
        {
          id: TOGGLE_TREE_FOLDER,
          label: 'toggle',
          run: ({ subject } = {}) => {
            const key = String(subject);
            setExpanded((m) => new Map(m).set(key, !m.get(key)));
          },
        },
        { id: CLOSE_FILE_TREE, label: 'close', run: () => setTree(new Map()) },
      ]),
    [tree, opened],
  );
  return (
    <ProvideSlices values={oneValueFor([SettingsContext, FilesContext], value)}>
      {tree.size > 0 && <FileTreePanel />}
      <p>outside</p>
    </ProvideSlices>
  );
}

it('opens folders on demand, opens files, and closes only through its own button', () => {
  const opened = vi.fn();
  render(<Page opened={opened} />);
  const rows = () => screen.queryAllByRole('button').map((b) => b.textContent);
  expect(rows()).toEqual(['关闭', 'notes', 'top.md', 'd\uFFFDj', 'x\\y.md']);

  fireEvent.click(screen.getByText('notes'));
  expect(rows()).toEqual(['关闭', 'notes', 'a\nb.md', 'top.md', 'd\uFFFDj', 'x\\y.md']);
  fireEvent.click(screen.getByText('a\nb.md', { normalizer: (s) => s }));
  expect(opened).toHaveBeenCalledWith(expect.objectContaining({ path: '/r/notes/a\nb.md' }));

  // Shown with U+FFFD, opened by the real name.
  fireEvent.click(screen.getByText('d\uFFFDj'));
  fireEvent.click(screen.getByText('caf\uFFFD.md'));
  expect(opened).toHaveBeenLastCalledWith(expect.objectContaining({ path: '/r/d\u0000e9j/caf\u0000e9.md' }));

  fireEvent.mouseDown(screen.getByText('outside'));
  fireEvent.click(screen.getByText('outside'));
  expect(screen.getByTestId('file-tree-panel')).toBeTruthy();
  fireEvent.click(screen.getByText('关闭'));
  expect(screen.queryByTestId('file-tree-panel')).toBeNull();
});
