// Memory of a program as the whole tree of processes it started (its web, network or render
// helpers included), read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

/** Process ids of `root` and all its descendants. */
export function processTree(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // The process ended while the table was read.
    }
  }
  const tree = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    tree.push(pid);
    stack.push(...(children.get(pid) ?? []));
  }
  return tree;
}

/** PSS in KiB per process of the tree, keyed by "name pid". */
export function pssOfTree(root) {
  const out = {};
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kib = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      out[`${name} ${pid}`] = kib;
    } catch {
      // Gone, or a kernel thread without memory of its own.
    }
  }
  return out;
}

/**
 * Anonymous memory (the heaps) of the whole tree in MiB, by its proportional share. Unlike PSS it
 * leaves out the program's file-backed pages, whose share moves with how many other processes of
 * the machine map the same libraries at that moment.
 */
export function treeAnonMiB(root) {
  let kib = 0;
  for (const pid of processTree(root)) {
    try {
      kib += Number(
        /^Pss_Anon:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0,
      );
    } catch {
      // Gone, or a kernel thread without memory of its own.
    }
  }
  return kib / 1024;
}

/** PSS of the whole tree in MiB. */
export function treePssMiB(root) {
  return Object.values(pssOfTree(root)).reduce((a, b) => a + b, 0) / 1024;
}

/**
 * Anonymous and file-backed PSS in MiB of the tree's processes whose name starts with `name`
 * (WebKit's web process is "WebKitWebProces"). The file-backed share moves with how many other
 * processes of the machine map the same libraries; the anonymous part is the process's own heaps.
 */
export function pssPartsMiB(root, name) {
  const parts = { anon: 0, file: 0 };
  for (const pid of processTree(root)) {
    try {
      if (!readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith(name)) continue;
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const field = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024;
      parts.anon += field('Pss_Anon');
      parts.file += field('Pss_File');
    } catch {
      // Gone, or a kernel thread without memory of its own.
    }
  }
  return parts;
}
