// The first blocks of a long note's first conversion, while the user types into it. Converting
// such a note takes longer than a pause between keys, and its first blocks come from the
// conversion worker, which the test runner lacks: the stepped conversion is replaced by one that
// reports the first blocks given for a text and then keeps converting.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FIRST_SCREEN_HTML_CHARS, useRenderedHtml } from './useRenderedHtml';

const firstBlocks = vi.hoisted(() => new Map<string, string[]>());

vi.mock('./previewHtml', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./previewHtml')>()),
  *renderPreviewHtmlInSteps(text: string, progress?: (blocks: string[], lines: number[]) => void) {
    const blocks = firstBlocks.get(text);
    if (blocks)
      progress?.(
        blocks,
        blocks.map(() => 1),
      );
    yield new Promise<void>(() => {});
    return '';
  },
}));

const block = (word: string) => `<p>${word.repeat(FIRST_SCREEN_HTML_CHARS)}</p>`;

/** Lets a scheduled conversion start after a frame and run its first slice. */
async function started() {
  for (let i = 0; i < 2; i++) {
    act(() => {
      vi.advanceTimersByTime(100);
    });
    await act(
      () =>
        new Promise<void>((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            channel.port1.close();
            resolve();
          };
          channel.port2.postMessage(null);
        }),
    );
  }
}

beforeEach(() => {
  vi.useFakeTimers();
  firstBlocks.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the first blocks of a first conversion', () => {
  it('stay shown while a newer text converts, until its own first blocks arrive', async () => {
    firstBlocks.set('# long note', [block('a')]);
    firstBlocks.set('# long note!!', [block('b')]);
    const hook = renderHook(({ text }) => useRenderedHtml(text, true, 0), {
      initialProps: { text: '# long note' },
    });
    await started();
    expect(hook.result.current).toEqual({ html: block('a'), firstConversion: true });

    // A key before the newer text has any blocks of its own: the view keeps what it shows.
    hook.rerender({ text: '# long note!' });
    await started();
    expect(hook.result.current).toEqual({ html: block('a'), firstConversion: true });

    hook.rerender({ text: '# long note!!' });
    await started();
    expect(hook.result.current.html).toBe(block('b'));
  });
});
