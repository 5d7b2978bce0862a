import { call_host, isDesktop, subscribe_event, type Unsubscribe } from '../shell';

/**
 * Lets the window close while the error page is shown. The page's own close handling went away
 * with the failed page, but the program may still hold every close back waiting for an answer;
 * without one the window could not be closed at all. The failed page's documents are no longer
 * in memory, so there is nothing left to ask about: every close request is confirmed.
 * Returns the teardown.
 */
export function confirmCloseRequests(): () => void {
  if (!isDesktop()) return () => undefined;
  let removed = false;
  let unsubscribe: Unsubscribe | null = null;
  const drop = (end: Unsubscribe) => {
    // The host forgets the subscription with the page anyway; a refused removal changes nothing.
    end().catch(() => undefined);
  };
  // A refused subscription is left to the page's unhandled-rejection log.
  void subscribe_event('close-requested', () => {
    // A refused confirmation leaves the window open, as any refused close does.
    call_host('continue_close').catch(() => undefined);
  }).then((end) => {
    if (removed) drop(end);
    else unsubscribe = end;
  });
  return () => {
    removed = true;
    if (unsubscribe) drop(unsubscribe);
  };
}
