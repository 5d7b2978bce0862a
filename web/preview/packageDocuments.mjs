// Test helper: the Markdown files of the installed packages (READMEs, changelogs, docs), read
// with Node's file system, which the page's own type set does not describe.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

/** Every Markdown file over 500 bytes under node_modules, at most four folders deep, sorted by path. */
export function packageDocuments() {
  const files = [];
  const visit = (dir, depth) => {
    let names;
    try {
      names = readdirSync(dir);
    } catch {
      return;
    }
    for (const name of names) {
      const path = join(dir, name);
      if (name === 'node_modules' && depth > 0) continue;
      let stat;
      try {
        stat = statSync(path);
      } catch {
        continue;
      }
      if (stat.isDirectory() && depth < 4) visit(path, depth + 1);
      else if (stat.isFile() && /\.md$/i.test(name) && stat.size > 500) files.push(path);
    }
  };
  visit(join(process.cwd(), 'node_modules'), 0);
  return files.sort().map((file) => readFileSync(file, 'utf8'));
}
