import { describe, expect, it } from 'vitest';
import { tabDisplayName, tabTitle } from './tabStore';

describe('the name and tooltip of a tab', () => {
  it.each([
    // A save through the dialog leaves the whole path in currentFile: the tab shows its base name.
    ['/home/u/notes/plan.md', 'plan.md', '/home/u/notes/plan.md'],
    ['plan.md', 'plan.md', 'plan.md'],
    [null, '未命名.md', '未命名.md'],
    // A backslash is part of the name on this platform.
    ['/home/u/<style>x<\\style>.md', '<style>x<\\style>.md', '/home/u/<style>x<\\style>.md'],
    ['草稿-a\\b.md', '草稿-a\\b.md', '草稿-a\\b.md'],
    // Bytes that are not UTF-8 show as U+FFFD, never in their carried form.
    ['/home/d\u0000e9/caf\u0000e9.md', 'caf\uFFFD.md', '/home/d\uFFFD/caf\uFFFD.md'],
  ])('%j shows %j with the tooltip %j', (currentFile, name, title) => {
    expect(tabDisplayName({ currentFile })).toBe(name);
    expect(tabTitle({ currentFile })).toBe(title);
  });
});
