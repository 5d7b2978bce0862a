// A keystroke must re-render the editor and what shows the text, not the chrome. The overlay
// layer stands in for a chrome component here: it reads the context and, through the probe
// wrapped around it, the active tab's unsaved flag and the tab bar's entries, as the tab bar and
// toolbar do. It is drawn by App without memoisation, so it also counts renders of App itself.
import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useActiveTabUnsaved, useTabsList } from '../workspace/tabStore';
import type { OverlayLayerProps } from '../chrome/OverlayLayer';

const counts = vi.hoisted(() => ({ chrome: 0, lastDot: false, lastNames: '' }));

vi.mock('../chrome/OverlayLayer', async (importOriginal) => {
  const real = await importOriginal<typeof import('../chrome/OverlayLayer')>();
  return {
    OverlayLayer(props: OverlayLayerProps) {
      counts.chrome += 1;
      counts.lastDot = useActiveTabUnsaved();
      counts.lastNames = useTabsList()
        .map((tab) => `${tab.name}${tab.unsaved ? '*' : ''}`)
        .join(',');
      return <real.OverlayLayer {...props} />;
    },
  };
});

const { App } = await import('./App');

// Typed keys reach the views that show the text at the next frame.
const nextFrame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));

const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
function typeKey(text: string) {
  const area = screen.getByTestId('editor-textarea') as HTMLTextAreaElement;
  const at = area.selectionEnd;
  act(() => {
    setValue.call(area, area.value.slice(0, at) + text + area.value.slice(at));
    area.setSelectionRange(at + text.length, at + text.length);
    area.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

afterEach(() => {
  counts.chrome = 0;
});

describe('a keystroke', () => {
  it('re-renders no chrome: only a flip of the unsaved dot reaches it', async () => {
    localStorage.setItem('quillmere-welcomed', 'true');
    render(<App />);
    const atStart = counts.chrome;
    expect(counts.lastDot).toBe(false);

    typeKey('a');
    await nextFrame();
    // The first key makes the tab unsaved: one render for the dot.
    expect(counts.lastDot).toBe(true);
    expect(counts.chrome).toBe(atStart + 1);
    expect(counts.lastNames).toBe('未命名.md*');

    for (const key of 'bcdefghij') {
      typeKey(key);
      await nextFrame();
    }
    expect((screen.getByTestId('editor-textarea') as HTMLTextAreaElement).value).toBe('abcdefghij');
    expect(counts.chrome).toBe(atStart + 1);
  });
});
