import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { linkedStylesLoaded } from './linkedStyles';

// jsdom loads no style sheets: a linked sheet stays pending until the test fires its event.
function linkSheet() {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = 'data:text/css,';
  document.head.append(link);
  return link;
}

async function settledAfter(wait: Promise<void>, step: () => void): Promise<[boolean, boolean]> {
  let settled = false;
  void wait.then(() => (settled = true));
  await Promise.resolve();
  const before = settled;
  step();
  await Promise.resolve();
  await Promise.resolve();
  return [before, settled];
}

// The test's own document has long finished loading; the page's is still being parsed.
const loadingPage = {
  readyState: 'interactive' as DocumentReadyState,
  querySelectorAll: (selectors: string) => document.querySelectorAll(selectors),
} as Pick<Document, 'readyState' | 'querySelectorAll'>;
let pageWindow: EventTarget;

beforeEach(() => (pageWindow = new EventTarget()));
afterEach(() => document.head.replaceChildren());

describe('the first render waits for the linked style sheets', () => {
  it('goes at once when no sheet is pending', async () => {
    await expect(linkedStylesLoaded(loadingPage, pageWindow)).resolves.toBeUndefined();
  });

  it.each(['load', 'error'])('waits for every pending sheet to %s', async (event) => {
    const first = linkSheet();
    const second = linkSheet();
    const wait = linkedStylesLoaded(loadingPage, pageWindow);
    expect(await settledAfter(wait, () => first.dispatchEvent(new Event(event)))).toEqual([false, false]);
    expect(await settledAfter(wait, () => second.dispatchEvent(new Event(event)))).toEqual([false, true]);
  });

  it("a sheet that failed before it was asked does not hold the page: the window's load ends the wait", async () => {
    linkSheet();
    const wait = linkedStylesLoaded(loadingPage, pageWindow);
    expect(await settledAfter(wait, () => pageWindow.dispatchEvent(new Event('load')))).toEqual([
      false,
      true,
    ]);
  });
});
