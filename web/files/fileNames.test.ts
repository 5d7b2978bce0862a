import { describe, expect, it } from 'vitest';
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
    ['C:\\notes\\plan.md', 'plan.md'],
    ['C:\\notes/sub\\mixed/plan.md', 'plan.md'],
    ['plan.md', 'plan.md'],
    ['/home/u/folder/', ''],
  ])('%s -> %s', (path, expected) => {
    expect(baseName(path)).toBe(expected);
  });
});
