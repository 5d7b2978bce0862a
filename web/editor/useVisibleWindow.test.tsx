import { render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useVisibleWindow } from './useVisibleWindow';

const jsdomViewport = window.innerHeight;
afterEach(() => {
  window.innerHeight = jsdomViewport;
});

let heights: number[] = [];

/** A scroll container of the given laid-out height (jsdom lays nothing out), measured on change. */
function Scroller({ height }: { height: number }) {
  const ref = useRef<HTMLDivElement | null>(null);
  const { visible } = useVisibleWindow(ref, height);
  heights.push(visible.height);
  return (
    <div
      ref={(element) => {
        if (element) Object.defineProperty(element, 'clientHeight', { configurable: true, value: height });
        ref.current = element;
      }}
    />
  );
}

describe('the visible window', () => {
  it.each([
    { viewport: 700, view: 600, renders: [800] },
    { viewport: 1200, view: 1100, renders: [1200] },
    // A view taller than the page's viewport cannot happen in the page; measured, it is drawn.
    { viewport: 700, view: 900, renders: [800, 900] },
  ])(
    'draws a $view px view in a $viewport px page with windows of $renders px',
    ({ viewport, view, renders }) => {
      heights = [];
      window.innerHeight = viewport;
      render(<Scroller height={view} />);
      expect(heights).toEqual(renders);
    },
  );

  it('grows when the view does, and keeps its lines when the view shrinks', () => {
    window.innerHeight = 700;
    heights = [];
    const view = render(<Scroller height={600} />);
    view.rerender(<Scroller height={1000} />);
    view.rerender(<Scroller height={500} />);
    expect(heights).toEqual([800, 800, 1000, 1000]);
  });
});
