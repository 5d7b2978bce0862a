// The page's first render waits for the style sheets its document links to: laid out without its
// styles, the editor would measure a column of no height and draw none of its lines.

/**
 * Resolves once every style sheet linked from `doc` has loaded or failed. A sheet that failed
 * before this was called fires nothing more, so the window's load event (after every resource of
 * the document) also ends the wait.
 */
export function linkedStylesLoaded(
  doc: Pick<Document, 'readyState' | 'querySelectorAll'> = document,
  win: Pick<Window, 'addEventListener'> = window,
): Promise<void> {
  const links = [...doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')];
  const pending = links.filter((link) => link.sheet === null);
  if (pending.length === 0 || doc.readyState === 'complete') return Promise.resolve();
  return new Promise((settle) => {
    win.addEventListener('load', () => settle(), { once: true });
    let left = pending.length;
    const done = () => {
      left -= 1;
      if (left === 0) settle();
    };
    for (const link of pending) {
      link.addEventListener('load', done, { once: true });
      link.addEventListener('error', done, { once: true });
    }
  });
}
