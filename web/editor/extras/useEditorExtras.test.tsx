import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getCommand, runCommand } from '../../commands/registry';
import { BUILT_IN_SNIPPETS, CODE_SNIPPETS_KEY } from '../snippets/codeSnippets';
import { MemoryWorkspace } from './testing/memoryWorkspace';
import { useEditorExtras } from './useEditorExtras';

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

function mount() {
  const ws = new MemoryWorkspace();
  ws.open('ab');
  const inserted: string[] = [];
  ws.insert = (before: string, after = '') => void inserted.push(before + '|' + after);
  const hook = renderHook(() => useEditorExtras(ws, () => null));
  return { ws, inserted, hook, slice: () => hook.result.current.slice };
}

describe('editor extras slice', () => {
  it('starts from the built-in snippets without storing them, and stores each change', () => {
    const { slice } = mount();
    expect(slice().codeSnippets.map((s) => s.id)).toEqual(BUILT_IN_SNIPPETS.map((s) => s.id));
    expect(localStorage.getItem(CODE_SNIPPETS_KEY)).toBeNull();

    vi.useFakeTimers({ now: 1_700_000_000_000 });
    act(() => slice().addCodeSnippet());
    act(() => slice().addCodeSnippet());
    const ids = slice().codeSnippets.map((s) => s.id);
    expect(new Set(ids).size).toBe(5);
    act(() => slice().updateCodeSnippet(ids[3], { name: '改名' }));
    act(() => slice().deleteCodeSnippet(ids[4]));
    const stored = JSON.parse(localStorage.getItem(CODE_SNIPPETS_KEY)!);
    expect(stored).toEqual(slice().codeSnippets);
    expect(stored.map((s: { name: string }) => s.name)).toEqual([
      ...BUILT_IN_SNIPPETS.map((s) => s.name),
      '改名',
    ]);
  });

  it('inserts a snippet and an emoji through the editor insertion, closing the picker', () => {
    const { ws, inserted, slice } = mount();
    act(() => slice().setShowEmojiPicker(true));
    act(() => slice().handleEmojiSelect('😀'));
    expect(slice().showEmojiPicker).toBe(false);
    act(() => slice().insertCodeSnippet(BUILT_IN_SNIPPETS[0]));
    expect(inserted[0]).toBe('😀|');
    expect(inserted[1]).toMatch(/^\n```javascript\nfunction name\(params\) \{/);
    expect(ws.toasts).toEqual(['已插入代码片段: JavaScript 函数']);
  });

  it('registers its commands; the emoji command toggles the picker under its anchor or a default one', () => {
    const { slice, hook } = mount();
    for (const id of ['emoji', 'image', 'formatCode', 'addCodeSnippet']) expect(getCommand(id)).toBeDefined();
    act(() => void runCommand('emoji', { anchor: { left: 10, bottom: 30 } }));
    expect(slice()).toMatchObject({ showEmojiPicker: true, emojiAnchor: { left: 10, bottom: 30 } });
    act(() => void runCommand('emoji'));
    expect(slice().showEmojiPicker).toBe(false);
    act(() => void runCommand('emoji'));
    expect(slice().showEmojiPicker).toBe(true);
    expect(slice().emojiAnchor).toEqual({ left: 16, bottom: 48 });
    hook.unmount();
    expect(getCommand('emoji')).toBeUndefined();
  });
});
