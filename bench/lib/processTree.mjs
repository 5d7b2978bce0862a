// Memory of a program as the whole tree of processes it started (its web, network or render
// helpers included), read from /proc.
import { closeSync, openSync, readSync, readdirSync, readFileSync } from 'node:fs';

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

const rollupField = (rollup, key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);

/**
 * The tree's memory in MiB by measures that answer different questions: `pss` (the tree's share of
 * every page it maps), `rss` (every page it maps, shared or not), `anon` (its heaps) and
 * `privateDirty` (pages only it has written). Only `pss` moves with how many other processes of
 * the machine map the same libraries, so an A/B comparison reads all of them.
 */
export function treeMemoryMiB(root) {
  const sum = { pss: 0, rss: 0, anon: 0, privateDirty: 0 };
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      sum.pss += rollupField(rollup, 'Pss');
      sum.rss += rollupField(rollup, 'Rss');
      sum.anon += rollupField(rollup, 'Anonymous');
      sum.privateDirty += rollupField(rollup, 'Private_Dirty');
    } catch {
      // Gone, or a kernel thread without memory of its own.
    }
  }
  for (const key of Object.keys(sum)) sum[key] /= 1024;
  return sum;
}

const PAGE = 4096;
const PRESENT = 1n << 63n;
const PFN_MASK = (1n << 55n) - 1n;
// The kernel's shared zero page backs untouched anonymous memory in every process; RSS leaves it
// out, and so does the tree's share below.
const ZERO_PAGE_FLAG = 1n << 24n;

/** The physical page numbers behind the resident virtual pages of `pid`, read from its pagemap
 * (root only) for every mapping smaps shows resident pages in. */
function residentFrames(pid) {
  const frames = [];
  const smaps = readFileSync(`/proc/${pid}/smaps`, 'utf8');
  const fd = openSync(`/proc/${pid}/pagemap`, 'r');
  try {
    for (const block of smaps.split(/\n(?=[0-9a-f]+-[0-9a-f]+ )/)) {
      const range = /^([0-9a-f]+)-([0-9a-f]+) /.exec(block);
      if (!range || !Number(/^Rss:\s+(\d+) kB/m.exec(block)?.[1])) continue;
      const first = Number(BigInt(`0x${range[1]}`) / BigInt(PAGE));
      const count = Number((BigInt(`0x${range[2]}`) - BigInt(`0x${range[1]}`)) / BigInt(PAGE));
      // In slices, so a large mapping with a few resident pages costs no large buffer.
      for (let done = 0; done < count; done += 65536) {
        const pages = Math.min(65536, count - done);
        const entries = Buffer.alloc(pages * 8);
        readSync(fd, entries, 0, entries.length, (first + done) * 8);
        for (let i = 0; i < pages; i++) {
          const entry = entries.readBigUInt64LE(i * 8);
          if (entry & PRESENT) frames.push(entry & PFN_MASK);
        }
      }
    }
  } finally {
    closeSync(fd);
  }
  return frames;
}

/**
 * The tree's PSS as if no other process of the machine ran: every physical page the tree maps,
 * counted once however many of its processes map it (their shares of it add up to one). The
 * kernel's PSS also divides the libraries' pages with every other program mapping them (another
 * WebKit program nearby halves WebKit's share), so on a shared machine it moves with what else
 * runs; this does not. Needs root (physical page numbers), else null.
 */
export function treeAlonePssMiB(root) {
  const frames = new Set();
  try {
    for (const pid of processTree(root)) {
      try {
        for (const frame of residentFrames(pid)) frames.add(frame);
      } catch (e) {
        if (e.code === 'EACCES' || e.code === 'EPERM') throw e;
        // Gone, or a kernel thread without memory of its own.
      }
    }
  } catch {
    return null;
  }
  // Without the right to see them the kernel reports every page number as 0.
  if (frames.size === 1 && frames.has(0n)) return null;
  const flagsFd = openSync('/proc/kpageflags', 'r');
  const flags = Buffer.alloc(8);
  let pages = 0;
  try {
    for (const frame of frames) {
      readSync(flagsFd, flags, 0, 8, Number(frame) * 8);
      if (!(flags.readBigUInt64LE(0) & ZERO_PAGE_FLAG)) pages++;
    }
  } finally {
    closeSync(flagsFd);
  }
  return (pages * PAGE) / (1 << 20);
}

/** What a mapping of /proc/<pid>/smaps is, for grouping: its file's base name, or its kind. */
function mappingGroup(header) {
  const path = header.split(/\s+/).slice(5).join(' ');
  if (!path) return '[anon]';
  if (path.startsWith('[')) return path.replace(/^\[anon:(.*)\]$/, '[anon:$1]');
  const base = path.slice(path.lastIndexOf('/') + 1).replace(/ \(deleted\)$/, '');
  // Libraries by name without their version, so each library is one row.
  return base.replace(/\.so[.\d]*$/, '.so');
}

/**
 * Each process of the tree with its memory grouped by mapping (library, heap, anonymous, shared
 * memory file), largest PSS first, in KiB: what each process holds and why, for a report.
 */
export function smapsByMapping(root) {
  const out = [];
  for (const pid of processTree(root)) {
    let text;
    let name;
    try {
      text = readFileSync(`/proc/${pid}/smaps`, 'utf8');
      name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {
      continue;
    }
    const groups = new Map();
    let current = null;
    for (const line of text.split('\n')) {
      if (/^[0-9a-f]+-[0-9a-f]+ /.test(line)) {
        const group = mappingGroup(line);
        if (!groups.has(group)) groups.set(group, { rss: 0, pss: 0, anon: 0, privateDirty: 0 });
        current = groups.get(group);
        continue;
      }
      const field = /^(Rss|Pss|Anonymous|Private_Dirty):\s+(\d+) kB/.exec(line);
      if (!field || !current) continue;
      const key = { Rss: 'rss', Pss: 'pss', Anonymous: 'anon', Private_Dirty: 'privateDirty' }[field[1]];
      current[key] += Number(field[2]);
    }
    const mappings = [...groups].map(([group, kib]) => ({ group, ...kib })).sort((a, b) => b.pss - a.pss);
    out.push({ pid, name, mappings });
  }
  return out;
}

/** `smapsByMapping` as text: per process its totals and its `top` largest mappings by PSS. */
export function smapsReport(root, top = 25) {
  const lines = [];
  const mib = (kib) => (kib / 1024).toFixed(1).padStart(7);
  for (const { pid, name, mappings } of smapsByMapping(root)) {
    const total = mappings.reduce(
      (t, m) => ({
        rss: t.rss + m.rss,
        pss: t.pss + m.pss,
        anon: t.anon + m.anon,
        privateDirty: t.privateDirty + m.privateDirty,
      }),
      { rss: 0, pss: 0, anon: 0, privateDirty: 0 },
    );
    lines.push(
      `${name} ${pid}: PSS ${mib(total.pss)}  RSS ${mib(total.rss)}  anon ${mib(total.anon)}  private dirty ${mib(total.privateDirty)} MiB`,
    );
    lines.push('      PSS     RSS    anon  prv-dirty  mapping');
    for (const m of mappings.slice(0, top))
      lines.push(`  ${mib(m.pss)} ${mib(m.rss)} ${mib(m.anon)} ${mib(m.privateDirty)}    ${m.group}`);
  }
  return lines.join('\n');
}
