import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useSettings } from '../workspace/useSettings';
import { useResizeDrags } from './resizeDrags';

afterEach(() => vi.restoreAllMocks());

/** The settings with the drags App builds over them. */
function renderDrags() {
  const hook = renderHook(() => {
    const settings = useSettings(() => {});
    return { ...settings.slice, ...useResizeDrags(settings) };
  });
  return { ...hook, settings: () => hook.result.current };
}

describe('drags', () => {
  function mouse(type: string, clientX: number) {
    window.dispatchEvent(new MouseEvent(type, { clientX }));
  }

  it.each([
    [50, 160],
    [300, 300],
    [900, 520],
  ])('the sidebar edge at x = %d gives %d px', (x, width) => {
    const { settings } = renderDrags();
    act(() => settings().startResizeSidebar({ preventDefault() {} }));
    act(() => mouse('mousemove', x));
    expect(settings().sidebarWidth).toBe(width);
    act(() => mouse('mouseup', x));
    expect(localStorage.getItem('quillmere-sidebar-width')).toBe(String(width));
  });

  function splitContainer(left: number, width: number) {
    const container = document.createElement('div');
    container.className = 'editor-preview-container';
    // jsdom does no layout; the box stands in for the container's measured position.
    container.getBoundingClientRect = () => ({ left, width }) as DOMRect;
    document.body.append(container);
    return container;
  }

  it.each([
    [50, 20],
    [300, 50],
    [1000, 80],
    [237, 34.25],
  ])('the split handle at x = %d gives %d %%', (x, percent) => {
    const container = splitContainer(100, 400);
    const { settings } = renderDrags();
    const preventDefault = vi.fn();
    act(() => settings().startResizeEditor({ preventDefault }));
    act(() => mouse('mousemove', x));
    expect(preventDefault).toHaveBeenCalled();
    expect(settings().editorWidth).toBe(percent);
    act(() => mouse('mouseup', x));
    expect(localStorage.getItem('quillmere-editor-width')).toBe(String(percent));
    container.remove();
  });

  it('ignores split moves without a measurable container, and every move after the release', () => {
    const container = splitContainer(0, 0);
    const { settings } = renderDrags();
    act(() => settings().startResizeEditor({ preventDefault() {} }));
    act(() => mouse('mousemove', 10));
    expect(settings().editorWidth).toBe(50);

    act(() => settings().startResizeSidebar({ preventDefault() {} }));
    act(() => mouse('mouseup', 0));
    act(() => mouse('mousemove', 400));
    expect(settings().sidebarWidth).toBe(260);
    expect(localStorage.getItem('quillmere-editor-width')).toBeNull();
    container.remove();
  });

  it('shows every move but stores once, the last width, on release', () => {
    const { settings } = renderDrags();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    act(() => settings().startResizeSidebar({ preventDefault() {} }));
    for (const x of [200, 250, 300, 350]) act(() => mouse('mousemove', x));
    expect(settings().sidebarWidth).toBe(350);
    expect(setItem).not.toHaveBeenCalled();
    act(() => mouse('mouseup', 350));
    expect(setItem.mock.calls).toEqual([['quillmere-sidebar-width', '350']]);
  });

  it('stops listening when the page goes away in the middle of a drag', () => {
    const { settings, unmount } = renderDrags();
    const remove = vi.spyOn(window, 'removeEventListener');
    act(() => settings().startResizeSidebar({ preventDefault() {} }));
    unmount();
    expect(remove.mock.calls.map(([type]) => type).sort()).toEqual(['mousemove', 'mouseup']);
  });
});
