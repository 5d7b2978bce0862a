import { describe, expect, it } from 'vitest';
import { displayFileName } from '../workspace/fileDisplayName';
import { baseName, isDocFile } from './fileNames';

describe('isDocFile', () => {
  it.each([
    ['notes.md', true],
    ['NOTES.MD', true],
    ['a.markdown', true],
    ['page.HTML', true],
    ['page.htm', true],
    ['notes.txt', false],
    ['page.xhtml.bak', false],
    ['md', false],
    ['', false],
    [null, false],
    [undefined, false],
  ])('%s -> %s', (name, expected) => {
    expect(isDocFile(name)).toBe(expected);
  });
});

describe('baseName', () => {
  it.each([
    ['/home/u/notes/plan.md', 'plan.md'],
    // Only "/" separates folders here; a backslash belongs to the name.
    ['/home/u/<style>x<\\style>.md', '<style>x<\\style>.md'],
    ['/home/u/a\\b\\c.md', 'a\\b\\c.md'],
    ['plan.md', 'plan.md'],
    ['/home/u/folder/', ''],
  ])('%s -> %s', (path, expected) => {
    expect(baseName(path)).toBe(expected);
  });
});

describe('displayFileName', () => {
  it.each([
    ['plain.md', 'plain.md'],
    ['笔记.md', '笔记.md'],
    // Each carried invalid byte shows as U+FFFD; valid neighbours stay.
    ['caf\u0000e9.md', 'caf\uFFFD.md'],
    ['\u0000ff\u0000fe.md', '\uFFFD\uFFFD.md'],
    // Carried bytes that together are valid UTF-8 (never made by the host) read as that text.
    ['\u0000e4\u0000b8\u0000ad.md', '中.md'],
    ['/home/u/d\u0000e9j\u0000e0/n.md', '/home/u/d\uFFFDj\uFFFD/n.md'],
    // A U+0000 that carries no byte is not shown as an invisible character.
    ['a\u0000zz.md', 'a\uFFFDzz.md'],
  ])('%j -> %j', (carried, shown) => {
    expect(displayFileName(carried)).toBe(shown);
  });
});
