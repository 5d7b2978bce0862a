// The packaging step on a small page: sorted keys, the hash sources of every script file and of
// the page's inline script and style.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const sha = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;

test('packs every file with the hash sources the policy needs', () => {
  const dir = mkdtempSync(join(tmpdir(), 'embed-'));
  try {
    const dist = join(dir, 'dist');
    mkdirSync(join(dist, 'assets'), { recursive: true });
    writeFileSync(
      join(dist, 'index.html'),
      '<!doctype html><html><head><script>boot()</script><style>p{}</style>' +
        '<script type="module" crossorigin src="./assets/a.js"></script></head><body></body></html>',
    );
    writeFileSync(join(dist, 'assets', 'a.js'), 'export const a = 1;');
    writeFileSync(join(dist, 'assets', 'b.js'), 'export const b = 2;');
    writeFileSync(join(dist, 'assets', 's.css'), 'body{}');
    const out = join(dir, 'table.cpp');
    execFileSync('node', [join(root, 'package/embed_assets.mjs'), dist, join(root, 'icons/32x32.png'), out]);
    const cpp = readFileSync(out, 'utf8');

    const keys = [...cpp.matchAll(/^ {4}\{"([^"]+)", kData\d+\},$/gm)].map((m) => m[1]);
    assert.deepEqual(keys, ['/assets/a.js', '/assets/b.js', '/assets/s.css', '/index.html']);
    assert.match(
      cpp,
      new RegExp(
        `kScriptHashes\\[\\] = \\{"${sha('export const a = 1;')}", "${sha('export const b = 2;')}"\\}`.replace(
          /\+/g,
          '\\+',
        ),
      ),
    );
    assert.ok(cpp.includes(`kHtmlScripts0[] = {"${sha('boot()')}"}`));
    assert.ok(cpp.includes(`kHtmlStyles0[] = {"${sha('p{}')}"}`));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
