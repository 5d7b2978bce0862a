import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/react';
import { createElement } from 'react';
import {
  isCommandEnabled,
  refreshCommandState,
  registerCommands,
  runCommand,
  useCommandEnabled,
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
});
