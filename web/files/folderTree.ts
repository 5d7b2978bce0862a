// The folder tree: the Markdown files of a scanned folder as nested levels of folders and files.
// The host answers with its own tree of entries (full paths, "/" separated on this platform); names
// may hold any character but "/" and NUL, a backslash or a line break included, so paths are only
// ever cut at "/" and the folder's own path is only ever removed from their front.

export type FileTreeLevel = Map<string, FileTreeEntry>;

export type FileTreeEntry =
  | { type: 'folder'; name: string; path: string; children: FileTreeLevel }
  | { type: 'file'; name: string; path: string };

/** The folder tree panel's commands: a file by its path, a folder by its key in the tree. */
export const OPEN_TREE_FILE = 'openTreeFile';
export const TOGGLE_TREE_FOLDER = 'toggleTreeFolder';
export const CLOSE_FILE_TREE = 'closeFileTree';

/** Levels below the host's top-level list that are walked, and files kept. */
export const TREE_DEPTH_LIMIT = 6;
export const TREE_FILE_LIMIT = 3000;

interface HostNode {
  name: string;
  path: string | null;
  children: unknown[] | null;
}

function asHostNode(value: unknown): HostNode | null {
  if (typeof value !== 'object' || value === null) return null;
  const node = value as Record<string, unknown>;
  if (typeof node.name !== 'string') return null;
  return {
    name: node.name,
    path: typeof node.path === 'string' && node.path ? node.path : null,
    children: Array.isArray(node.children) ? node.children : null,
  };
}

const isMarkdownName = (name: string) => /\.(md|markdown)$/i.test(name);

/** A path relative to the folder, as segments; the node's own name when it lies elsewhere. */
function relativeSegments(node: HostNode, folder: string): string[] {
  let relative = node.name;
  if (node.path !== null && folder && node.path.startsWith(folder)) {
    const rest = node.path.slice(folder.length);
    // "/home/a" must not claim "/home/ab/x.md": the rest starts at a separator unless the folder
    // path ends in one.
    if (folder.endsWith('/') || rest.startsWith('/')) relative = rest.replace(/^\//, '') || node.name;
  }
  return relative.split('/').filter((segment) => segment !== '');
}

function insert(root: FileTreeLevel, node: HostNode, folder: string): void {
  const segments = relativeSegments(node, folder);
  if (segments.length === 0) return;
  let level = root;
  let keyPath = '';
  for (const segment of segments.slice(0, -1)) {
    keyPath = keyPath ? `${keyPath}/${segment}` : segment;
    const existing = level.get(segment);
    if (existing?.type === 'folder') {
      level = existing.children;
    } else {
      const children: FileTreeLevel = new Map();
      level.set(segment, { type: 'folder', name: segment, path: keyPath, children });
      level = children;
    }
  }
  const name = segments[segments.length - 1];
  const path = node.path ?? segments.join('/');
  // A folder whose own name ends in ".md" and that holds nothing is listed as an empty folder.
  level.set(
    name,
    node.children ? { type: 'folder', name, path, children: new Map() } : { type: 'file', name, path },
  );
}

export interface BuiltTree {
  root: FileTreeLevel;
  /** True when the walk stopped at the file limit. */
  limited: boolean;
}

/** Builds the tree of `folder` from the host's answer, which is checked node by node. */
export function buildFileTree(nodes: unknown, folder: string): BuiltTree {
  const root: FileTreeLevel = new Map();
  let kept = 0;
  const walk = (list: unknown[], depth: number): void => {
    if (depth > TREE_DEPTH_LIMIT) return;
    for (const value of list) {
      if (kept >= TREE_FILE_LIMIT) return;
      const node = asHostNode(value);
      if (!node) continue;
      if (node.children && node.children.length > 0) {
        walk(node.children, depth + 1);
      } else if (isMarkdownName(node.name)) {
        insert(root, node, folder);
        kept += 1;
      }
    }
  };
  if (Array.isArray(nodes)) walk(nodes, 0);
  return { root, limited: kept >= TREE_FILE_LIMIT };
}

/** The file of the tree at `path`, or null when the tree holds none there. */
export function findTreeFile(level: FileTreeLevel, path: string): FileTreeEntry | null {
  for (const entry of level.values()) {
    if (entry.type === 'file') {
      if (entry.path === path) return entry;
    } else {
      const found = findTreeFile(entry.children, path);
      if (found) return found;
    }
  }
  return null;
}
