import { afterEach, describe, expect, it, vi } from 'vitest';
import { exposeCommandsToAutomation } from './automation';
import { registerCommands } from './registry';

/** A window stand-in with only what the hand-over reads. */
const fakeWindow = (webdriver: boolean) => ({ navigator: { webdriver } }) as unknown as Window;

describe('commands under automation', () => {
  let unregister = () => {};
  afterEach(() => unregister());

  it('are reachable only from a page that WebDriver controls', () => {
    const run = vi.fn();
    unregister = registerCommands([{ id: 'probe', label: 'probe', run }]);
    const user = fakeWindow(false);
    exposeCommandsToAutomation(user);
    expect(user.__quillmereCommands).toBeUndefined();

    const automated = fakeWindow(true);
    exposeCommandsToAutomation(automated);
    expect(automated.__quillmereCommands?.ids()).toContain('probe');
    expect(automated.__quillmereCommands?.run('probe')).toBe(true);
    expect(automated.__quillmereCommands?.run('missing')).toBe(false);
    expect(run).toHaveBeenCalledTimes(1);
  });
});
