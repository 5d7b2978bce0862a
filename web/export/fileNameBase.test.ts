import { describe, expect, it } from 'vitest';
import { fileNameBase } from './fileNameBase';

describe('fileNameBase', () => {
  it.each([
    [null, 'untitled', 'untitled'],
    ['', 'export', 'export'],
    ['plan.md', 'untitled', 'plan'],
    ['README', 'untitled', 'README'],
    ['notes.tar.gz', 'untitled', 'notes.tar'],
    // A full path keeps its folder, so the dialog opens there; a dot in a folder is no extension.
    ['/home/u/plan.md', 'export', '/home/u/plan'],
    ['/home/u/v1.2/plan', 'export', '/home/u/v1.2/plan'],
    // A name that is not a path cannot lead the dialog elsewhere, and holds no invalid characters.
    ['草稿-a/b:c.md', 'untitled', '草稿-a_b_c'],
    ['../../etc/passwd', 'export', '.._.._etc_passwd'],
    ['a\u0000b\nc.md', 'untitled', 'a_b_c'],
    ['/home/u/x?.md', 'export', '/home/u/x_'],
    ['.md', 'untitled', 'untitled'],
  ])('%j with fallback %j proposes %j', (currentFile, fallback, expected) => {
    expect(fileNameBase(currentFile, fallback)).toBe(expected);
  });
});
