import { fireEvent, render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { describe, expect, it } from 'vitest';
import { createTab, type DocumentTab } from '../workspace/documentTab';
import { useLatest } from '../workspace/useLatest';
import { createScrollFollower, syncScroll, useScrollSync, type ScrollContainers } from './ScrollSync';

/** jsdom has no layout: give an element the scroll geometry a real one would have. */
function geometry(element: HTMLElement, scrollHeight: number, clientHeight: number): HTMLElement {
  Object.defineProperty(element, 'scrollHeight', { configurable: true, value: scrollHeight });
  Object.defineProperty(element, 'clientHeight', { configurable: true, value: clientHeight });
  return element;
}

function box(scrollHeight: number, clientHeight: number, scrollTop = 0): HTMLElement {
  const element = geometry(document.createElement('div'), scrollHeight, clientHeight);
  element.scrollTop = scrollTop;
  return element;
}

describe('syncScroll', () => {
  it.each([
    ['bottom to bottom', box(1600, 600, 1000), box(900, 400, 7), 500],
    ['half-way to half-way', box(1600, 600, 500), box(900, 400, 7), 250],
    ['top to top', box(1600, 600, 0), box(900, 400, 7), 0],
    ['a source without scroll range moves nothing', box(600, 600, 0), box(900, 400, 7), 7],
    ['a target without scroll range moves nothing', box(1600, 600, 800), box(300, 400, 7), 7],
  ])('%s', (_name, from, to, top) => {
    syncScroll(from, to);
    expect(to.scrollTop).toBe(top);
  });
});

/** An element that keeps whole pixels, as the web view does when a position is assigned. */
function pixelBox(scrollHeight: number, clientHeight: number): HTMLElement {
  const element = geometry(document.createElement('div'), scrollHeight, clientHeight);
  let top = 0;
  Object.defineProperty(element, 'scrollTop', {
    get: () => top,
    set: (value: number) => (top = Math.floor(value)),
  });
  return element;
}

/**
 * Delivers scroll events the way the web view does: once per frame, to each element whose position
 * changed since its last event. Each run returns the number of frames until nothing moves.
 */
function scrollEvents(editor: HTMLElement, preview: HTMLElement) {
  const follow = createScrollFollower();
  const reported = new Map([
    [editor, editor.scrollTop],
    [preview, preview.scrollTop],
  ]);
  return () => {
    for (let frame = 1; frame <= 100; frame++) {
      const moved = [editor, preview].filter((element) => element.scrollTop !== reported.get(element));
      if (moved.length === 0) return frame - 1;
      for (const element of moved) {
        reported.set(element, element.scrollTop);
        follow(element, element === editor ? preview : editor);
      }
    }
    return Infinity;
  };
}

describe('createScrollFollower', () => {
  it.each([999, 1000, 1333, 1999])(
    'answers a scroll of the editor to %i once, where answering its echo would creep on',
    (top) => {
      const editor = pixelBox(2600, 600);
      const preview = pixelBox(1400, 400);
      const run = scrollEvents(editor, preview);
      editor.scrollTop = top;
      expect(run()).toBeLessThanOrEqual(2);
      expect(editor.scrollTop).toBe(top);
      expect(preview.scrollTop).toBe(Math.floor(top / 2));
    },
  );

  it('follows the user again right after an ignored echo', () => {
    const editor = pixelBox(2600, 600);
    const preview = pixelBox(1400, 400);
    const run = scrollEvents(editor, preview);
    editor.scrollTop = 1000;
    run();
    preview.scrollTop = 250;
    run();
    expect(editor.scrollTop).toBe(500);
    editor.scrollTop = 2000;
    run();
    expect(preview.scrollTop).toBe(1000);
  });
});

interface HarnessProps {
  tabs: DocumentTab[];
  activeTabId: number;
  showPreview: boolean;
}

// Stands in for App and the editor pane: one editor container serves every tab, the preview
// container exists only while shown.
function Harness({ tabs, activeTabId, showPreview }: HarnessProps) {
  const tabsRef = useLatest(tabs);
  const activeTabIdRef = useLatest(activeTabId);
  const editorScrollRefs = useRef<ScrollContainers>({});
  const previewRef = useRef<HTMLDivElement | null>(null);
  useScrollSync({ editorScrollRefs, previewRef, activeTabId, tabsRef, activeTabIdRef });
  return (
    <>
      <div
        data-testid="editor"
        ref={(element) => {
          if (element) editorScrollRefs.current[activeTabId] = geometry(element, 2600, 600);
        }}
      />
      {showPreview && (
        <div
          data-testid="preview"
          ref={(element) => {
            previewRef.current = element && (geometry(element, 1400, 400) as HTMLDivElement);
          }}
        />
      )}
    </>
  );
}

function scroll(testId: string, top: number) {
  const element = screen.getByTestId(testId);
  element.scrollTop = top;
  fireEvent.scroll(element);
}

const top = (testId: string) => screen.getByTestId(testId).scrollTop;

describe('useScrollSync', () => {
  const markdown = createTab('# md', 'notes.md');
  const html = createTab('<p>x</p>', 'page.HTML');
  const tabs = [markdown, html];

  it('moves each container in proportion to the other', () => {
    render(<Harness tabs={tabs} activeTabId={markdown.id} showPreview />);
    scroll('editor', 1000); // half of 2000
    expect(top('preview')).toBe(500);
    scroll('preview', 1000); // all of 1000
    expect(top('editor')).toBe(2000);
  });

  it('leaves HTML documents alone in both directions', () => {
    render(<Harness tabs={tabs} activeTabId={html.id} showPreview />);
    scroll('editor', 1000);
    expect(top('preview')).toBe(0);
    scroll('preview', 500);
    expect(top('editor')).toBe(1000);
  });

  it('keeps working after the preview is hidden and shown again, and after leaving an HTML tab', () => {
    const view = render(<Harness tabs={tabs} activeTabId={html.id} showPreview />);
    view.rerender(<Harness tabs={tabs} activeTabId={markdown.id} showPreview />);
    scroll('preview', 500);
    expect(top('editor')).toBe(1000);
    view.rerender(<Harness tabs={tabs} activeTabId={markdown.id} showPreview={false} />);
    scroll('editor', 2000);
    view.rerender(<Harness tabs={tabs} activeTabId={markdown.id} showPreview />);
    scroll('editor', 500);
    expect(top('preview')).toBe(250);
    scroll('preview', 0);
    expect(top('editor')).toBe(0);
  });

  it('stops listening when unmounted', () => {
    const view = render(<Harness tabs={tabs} activeTabId={markdown.id} showPreview />);
    const editor = screen.getByTestId('editor');
    const preview = screen.getByTestId('preview');
    view.unmount();
    editor.scrollTop = 1000;
    fireEvent.scroll(editor);
    expect(preview.scrollTop).toBe(0);
  });
});
