import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/react';
import { createElement, Fragment, StrictMode, useMemo } from 'react';
import {
  getCommand,
  isCommandEnabled,
  refreshCommandState,
  registerCommands,
  runCommand,
  subscribeCommands,
  useCommand,
  useCommandEnabled,
  useRegisteredCommands,
  type Command,
} from './registry';

const teardowns: Array<() => void> = [];
afterEach(() => teardowns.splice(0).forEach((teardown) => teardown()));

describe('command registry', () => {
  it('runs only registered, enabled commands', () => {
    let enabled = false;
    const run = vi.fn();
    teardowns.push(registerCommands([{ id: 'x', label: 'X', run, isEnabled: () => enabled }]));
    expect(runCommand('x')).toBe(false);
    enabled = true;
    expect(runCommand('x')).toBe(true);
    expect(runCommand('missing')).toBe(false);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('a teardown removes only its own registration', () => {
    const first = { id: 'x', label: 'first', run: vi.fn() };
    const second = { id: 'x', label: 'second', run: vi.fn() };
    const removeFirst = registerCommands([first]);
    teardowns.push(registerCommands([second]));
    removeFirst();
    runCommand('x');
    expect(second.run).toHaveBeenCalled();
    expect(first.run).not.toHaveBeenCalled();
  });

  it('a control re-renders only when the enabled answer flips', () => {
    let enabled = true;
    teardowns.push(registerCommands([{ id: 'y', label: 'Y', run: () => {}, isEnabled: () => enabled }]));
    let renders = 0;
    function Probe() {
      renders += 1;
      return createElement('span', null, String(useCommandEnabled('y')));
    }
    const view = render(createElement(Probe));
    const before = renders;
    act(() => refreshCommandState());
    expect(renders).toBe(before);
    enabled = false;
    act(() => refreshCommandState());
    expect(renders).toBe(before + 1);
    expect(view.container.textContent).toBe('false');
    expect(isCommandEnabled('y')).toBe(false);
  });

  it('tells subscribers of a registration only when it changes what is registered', () => {
    const heard = vi.fn();
    teardowns.push(subscribeCommands(heard));
    const command = { id: 'x', label: 'X', run: () => {} };
    teardowns.push(registerCommands([command]));
    expect(heard).toHaveBeenCalledTimes(1);
    teardowns.push(registerCommands([command]));
    expect(heard).toHaveBeenCalledTimes(1);
    teardowns.push(registerCommands([{ ...command, label: 'other' }]));
    expect(heard).toHaveBeenCalledTimes(2);
  });
});

describe('commands registered by a component', () => {
  let renders: string[] = [];
  // Registers one command under `label`; a new label is a new list.
  function Owner({ label }: { label: string }) {
    const list = useMemo((): Command[] => [{ id: 'owned', label, run: () => {} }], [label]);
    useRegisteredCommands(list);
    return null;
  }
  // A control drawn after the owner, as the toolbar is drawn after App's hooks.
  function Shown() {
    const label = useCommand('owned')?.label ?? 'none';
    renders.push(label);
    return createElement('span', null, label);
  }
  const page = (label: string) =>
    createElement(Fragment, null, createElement(Owner, { label }), createElement(Shown));
  afterEach(() => {
    renders = [];
  });

  it('are there for the controls of the render that mounts it, and re-render none of them', () => {
    const view = render(page('A'));
    expect(renders).toEqual(['A']);
    view.unmount();
    expect(getCommand('owned')).toBeUndefined();
    // Mounted again, it registers again.
    render(page('B')).unmount();
    expect(renders).toEqual(['A', 'B']);
  });

  it('stay registered through the strict mode double effects, and go with the component', () => {
    const view = render(createElement(StrictMode, null, page('A')));
    expect(getCommand('owned')?.label).toBe('A');
    expect(view.container.textContent).toBe('A');
    view.unmount();
    expect(getCommand('owned')).toBeUndefined();
  });

  it('follow a new list, and a control drawn elsewhere before they came hears of them', () => {
    const elsewhere = render(createElement(Shown));
    expect(elsewhere.container.textContent).toBe('none');
    const view = render(page('A'));
    expect(elsewhere.container.textContent).toBe('A');
    view.rerender(page('B'));
    expect(getCommand('owned')?.label).toBe('B');
    expect(elsewhere.container.textContent).toBe('B');
    view.unmount();
    expect(elsewhere.container.textContent).toBe('none');
    elsewhere.unmount();
  });
});
