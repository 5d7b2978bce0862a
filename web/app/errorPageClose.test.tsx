import { render } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { FakeBridge, removeBridge } from '../shell/testing/fakeBridge';
import { ErrorBoundary } from './ErrorBoundary';
import { confirmCloseRequests } from './errorPageClose';

afterEach(() => {
  removeBridge();
  vi.restoreAllMocks();
});

function Broken(): never {
  throw new Error('render failed');
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

it('confirms close requests while the error page is shown, and stops when it goes', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const shell = new FakeBridge()
    .answer('event:listen', () => 7)
    .answer('event:unlisten', () => null)
    .answer('continue_close', () => null)
    .install();
  const { unmount } = render(
    <ErrorBoundary whileShown={confirmCloseRequests}>
      <Broken />
    </ErrorBoundary>,
  );
  await settle();
  shell.deliver('close-requested', null);
  expect(shell.calls.map((call) => call.command)).toEqual(['event:listen', 'continue_close']);

  unmount();
  await settle();
  expect(shell.calls[shell.calls.length - 1]).toMatchObject({ command: 'event:unlisten', args: { id: 7 } });
  expect(shell.listenerCount('close-requested')).toBe(0);
});

it('does nothing outside the desktop program', () => {
  expect(() => confirmCloseRequests()()).not.toThrow();
});
