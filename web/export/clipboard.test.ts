import { afterEach, describe, expect, it, vi } from 'vitest';
import { copyPlainText, copyViaSelection, htmlToPlainText, withTimeout } from './clipboard';

describe('htmlToPlainText', () => {
  it.each([
    ['', ''],
    ['<h1>Title</h1><p>Body text</p>', 'Title\n\nBody text'.replace('\n\n', '\n')],
    ['<p>a</p>\n\n\n\n<p>b</p>', 'a\n\nb'],
    ['<ul><li>one</li><li>two</li></ul>', 'one\ntwo'],
    ['<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>', 'ab\nc'],
    ['<p>trailing   \t</p><p>x</p>', 'trailing\nx'],
    ['<pre><code>line 1\nline 2\n</code></pre>', 'line 1\nline 2'],
    ['<style>p { color: red }</style><p>shown</p><script>hidden()</script>', 'shown'],
  ])('%j gives %j', (html, text) => {
    expect(htmlToPlainText(html)).toBe(text);
  });

  it('separates a heading and a paragraph rendered with line ends by one blank line', () => {
    expect(htmlToPlainText('<h1>Heading</h1>\n<p>Paragraph</p>\n')).toBe('Heading\n\nParagraph');
  });

  it('parses outside the page: nothing of the markup enters the document', () => {
    htmlToPlainText('<img id="probe" src="x.png"><meta http-equiv="refresh" content="0">');
    expect(document.getElementById('probe')).toBeNull();
    expect(document.querySelector('meta[http-equiv]')).toBeNull();
  });
});

describe('withTimeout', () => {
  afterEach(() => vi.useRealTimers());

  it('passes the outcome through when it comes first', async () => {
    await expect(withTimeout(Promise.resolve(7), 10)).resolves.toBe(7);
    await expect(withTimeout(Promise.reject(new Error('denied')), 10)).rejects.toThrow('denied');
  });

  it('rejects with "clipboard timeout" when the time runs out first', async () => {
    vi.useFakeTimers();
    const never = new Promise<void>(() => undefined);
    const raced = withTimeout(never, 1500);
    const outcome = expect(raced).rejects.toThrow(/^clipboard timeout$/);
    await vi.advanceTimersByTimeAsync(1499);
    let settled = false;
    raced.catch(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
  });
});

/** A stand-in for the web view's clipboard (jsdom has none): each method answers as told. */
function fakeClipboard(answers: { write?: 'ok' | 'fail' | 'hang'; writeText?: 'ok' | 'fail' | 'hang' }) {
  const calls: string[] = [];
  const answer = (kind: 'ok' | 'fail' | 'hang' | undefined, name: string) => () => {
    calls.push(name);
    if (kind === 'ok') return Promise.resolve();
    if (kind === 'fail') return Promise.reject(new Error(`${name} refused`));
    return new Promise<void>(() => undefined);
  };
  const clipboard: Partial<Clipboard> = {};
  if (answers.write) clipboard.write = answer(answers.write, 'write');
  if (answers.writeText) clipboard.writeText = answer(answers.writeText, 'writeText');
  vi.stubGlobal('navigator', { ...navigator, clipboard });
  vi.stubGlobal(
    'ClipboardItem',
    class {
      constructor(readonly items: Record<string, Blob>) {}
    },
  );
  return calls;
}

describe('copyPlainText', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    [{ write: 'ok' }, ['write'], true],
    [{ write: 'fail', writeText: 'ok' }, ['write', 'writeText'], true],
    [{ writeText: 'ok' }, ['writeText'], true],
  ] as const)('with %j tries %j and copies', async (answers, tried, result) => {
    const calls = fakeClipboard(answers);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(copyPlainText('x')).resolves.toBe(result);
    expect(calls).toEqual(tried);
  });

  it('falls back past two clipboard calls that never answer to the selection copy', async () => {
    vi.useFakeTimers();
    const calls = fakeClipboard({ write: 'hang', writeText: 'hang' });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const exec = vi.fn(() => true);
    document.execCommand = exec;
    const copied = copyPlainText('text');
    await vi.advanceTimersByTimeAsync(3000);
    await expect(copied).resolves.toBe(true);
    expect(calls).toEqual(['write', 'writeText']);
    expect(exec).toHaveBeenCalledWith('copy');
    expect(warn.mock.calls.map((call) => call[1])).toEqual(['clipboard timeout', 'clipboard timeout']);
  });
});

describe('copyViaSelection', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['<b>rich</b>', 'plain', 'rich'],
    ['', 'a\n b', 'a\n b'],
  ])('copies the selected element for html %j and removes it after', (html, text, selectedText) => {
    let seen = '';
    document.execCommand = vi.fn(() => {
      seen = window.getSelection()?.toString() ?? '';
      return true;
    });
    expect(copyViaSelection(html, text)).toBe(true);
    expect(seen).toBe(selectedText);
    expect(document.body.children).toHaveLength(0);
  });

  it('removes the element also when the copy command throws', () => {
    document.execCommand = vi.fn(() => {
      throw new Error('no copy');
    });
    expect(() => copyViaSelection('', 'x')).toThrow('no copy');
    expect(document.body.children).toHaveLength(0);
  });
});
