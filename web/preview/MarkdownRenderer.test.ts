import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MAX_BLOCK_NESTING } from './nestingLimit';
import { MAX_AUTO_HIGHLIGHT_CHARS, MAX_HIGHLIGHT_CHARS } from './renderCodeBlock';

// Each test gets fresh module state: the highlighter, its version and the render cache are
// page-wide singletons.
type Pipeline = typeof import('./MarkdownRenderer') &
  typeof import('./renderCodeBlock') &
  typeof import('./highlighter') &
  typeof import('./renderCache');
let p: Pipeline;

beforeEach(async () => {
  vi.resetModules();
  p = {
    ...(await import('./MarkdownRenderer')),
    ...(await import('./renderCodeBlock')),
    ...(await import('./highlighter')),
    ...(await import('./renderCache')),
  };
});

function dom(html: string): HTMLElement {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host;
}

describe('renderCodeBlock before the highlighter arrives', () => {
  it.each([
    [
      'escapes markup, keeps apostrophes',
      'a < b && c\n',
      'js',
      '<pre><code class="hljs language-js">a &lt; b &amp;&amp; c\n</code></pre>',
    ],
    ['no language gives a bare code element', "it's", undefined, "<pre><code>it's\n</code></pre>"],
    [
      'removes exactly one trailing newline',
      'x\n\n',
      'js',
      '<pre><code class="hljs language-js">x\n\n</code></pre>',
    ],
    ['absent code is an empty block', undefined, '', '<pre><code>\n</code></pre>'],
    [
      'language is the first word of the info string',
      'x',
      'python title="a"',
      '<pre><code class="hljs language-python">x\n</code></pre>',
    ],
    [
      'a quote in the language cannot break out of the attribute',
      'x',
      'a"onclick="b',
      '<pre><code class="hljs language-a&quot;onclick=&quot;b">x\n</code></pre>',
    ],
  ])('%s', (_name, code, info, html) => {
    expect(p.renderCodeBlock(code, info)).toBe(html);
  });
});

describe('renderCodeBlock after the highlighter arrives', () => {
  beforeEach(async () => {
    await p.loadHighlighter();
  });

  it('colours a known language, matched without regard to case', () => {
    const html = p.renderCodeBlock('const a = "<x>";', 'JS');
    expect(html).toMatch(/^<pre><code class="hljs language-JS"><span class="hljs-keyword">const<\/span>/);
    expect(html).toContain('&lt;x&gt;');
    expect(html.endsWith(';\n</code></pre>')).toBe(true);
  });

  it.each([
    [
      'an unknown language keeps its class and is auto-detected',
      'nosuchlang',
      '<pre><code class="hljs language-nosuchlang">',
    ],
    ['no language stays without class and is auto-detected', undefined, '<pre><code>'],
  ])('%s', (_name, info, start) => {
    const html = p.renderCodeBlock('int main(void) { return 0; }\n', info);
    expect(html.startsWith(start)).toBe(true);
    expect(html).toContain('<span class="hljs-');
  });

  it.each([
    ['code of a known language over the highlighting limit', 'js', MAX_HIGHLIGHT_CHARS + 1],
    ['code of no language over the detection limit', undefined, MAX_AUTO_HIGHLIGHT_CHARS + 1],
  ])('leaves %s plain, so one huge block cannot hold the conversion', (_name, info, length) => {
    const code = 'let a = 1;\n'.repeat(Math.ceil(length / 11) + 1);
    const html = p.renderCodeBlock(code, info);
    expect(html).not.toContain('<span class="hljs-');
    expect(html).toContain('let a = 1;');
  });

  it('drops every trailing newline of the highlighted text and adds one', () => {
    expect(p.renderCodeBlock('x\n\n', 'js')).toBe('<pre><code class="hljs language-js">x\n</code></pre>');
  });

  it('falls back to escaped text for a block the highlighter fails on, and only that block', async () => {
    const hljs = await p.loadHighlighter();
    const real = hljs.highlight.bind(hljs);
    vi.spyOn(hljs, 'highlight').mockImplementation((code, options) => {
      if (code.includes('boom')) throw new Error('grammar failure');
      return real(code, options);
    });
    expect(p.renderCodeBlock('boom < 1', 'js')).toBe(
      '<pre><code class="hljs language-js">boom &lt; 1\n</code></pre>',
    );
    expect(p.renderCodeBlock('let x', 'js')).toContain('hljs-keyword');
  });
});

describe('MarkdownRenderer', () => {
  it('answers an empty text without touching the cache', () => {
    expect(p.MarkdownRenderer('')).toBe('');
    expect(p.renderCache.size).toBe(0);
  });

  it('renders GitHub-flavoured Markdown with hard line breaks through the allow-list', () => {
    const root = dom(
      p.MarkdownRenderer(
        [
          '# Title',
          '',
          'one',
          'two',
          '',
          '3. three',
          '4. four',
          '',
          '- [x] done',
          '',
          '~~struck~~',
          '',
          '| left | right |',
          '|:-----|------:|',
          '| a    | b     |',
        ].join('\n'),
      ),
    );
    expect(root.querySelector('h1')!.outerHTML).toBe('<h1>Title</h1>');
    expect(root.querySelector('p')!.innerHTML).toBe('one<br>two');
    expect(root.querySelector('ol')!.getAttribute('start')).toBe('3');
    // A task item keeps its state in a check box that takes no click.
    const box = root.querySelector('input')!;
    expect([box.type, box.checked, box.disabled]).toEqual(['checkbox', true, true]);
    expect(root.querySelector('ul li')!.textContent!.trim()).toBe('done');
    expect(root.querySelector('del')).toBeNull();
    expect(root.textContent).toContain('struck');
    expect([...root.querySelectorAll('td')].map((td) => td.getAttribute('align'))).toEqual(['left', 'right']);
    expect([...root.querySelectorAll('td')].map((td) => td.textContent)).toEqual(['a', 'b']);
  });

  it('renders fenced code through the code-block renderer, highlighted once the highlighter is in', async () => {
    const text = '```js\nconst a = 1;\n```';
    expect(p.MarkdownRenderer(text)).toBe('<pre><code class="hljs language-js">const a = 1;\n</code></pre>');
    await p.loadHighlighter();
    // The arrival emptied the cache, so the same text is converted again, now with token spans.
    expect(p.MarkdownRenderer(text)).toContain('<span class="hljs-keyword">const</span>');
  });
});

/**
 * Drives a stepped render as the page does, each step resumed in a task of its own, with
 * `between(n)` run before step n.
 */
async function renderInTasks(text: string, between: (step: number) => Promise<void>): Promise<string> {
  const steps = p.renderMarkdownInSteps(text);
  let input: unknown;
  for (let n = 0; ; n++) {
    await new Promise((resolve) => setTimeout(resolve, 0));
    await between(n);
    const step = steps.next(input);
    if (step.done) return step.value;
    input = await step.value;
  }
}

describe('a stepped render while the highlighter arrives', () => {
  const text = '# Code\n\n```js\nconst a = 1;\n```\n\n' + 'Some text.\n\n'.repeat(40);
  const highlighted = '<span class="hljs-keyword">const</span>';

  it('leaves nothing plain for the next render, whichever step the highlighter arrives before', async () => {
    let stepCount = 0;
    await renderInTasks(text, async (n) => void (stepCount = n));
    expect(stepCount).toBeGreaterThan(3);
    for (let arrival = 0; arrival <= stepCount; arrival++) {
      vi.resetModules();
      p = {
        ...(await import('./MarkdownRenderer')),
        ...(await import('./renderCodeBlock')),
        ...(await import('./highlighter')),
        ...(await import('./renderCache')),
      };
      await renderInTasks(text, async (n) => {
        if (n === arrival) await p.loadHighlighter();
      });
      // The render the arrival asks for reads the cache first.
      expect(await renderInTasks(text, async () => undefined), `arrival before step ${arrival}`).toContain(
        highlighted,
      );
    }
  });
});

describe('the highlighter load', () => {
  it('loads once, empties the render cache and raises the version', async () => {
    p.MarkdownRenderer('cached before');
    expect(p.renderCache.size).toBe(1);
    const first = p.loadHighlighter();
    expect(p.loadHighlighter()).toBe(first);
    expect(p.highlighterVersion()).toBe(0);
    const hljs = await first;
    expect(hljs.getLanguage('rust')).toBeTruthy();
    expect(hljs.listLanguages()).toHaveLength(36);
    expect(p.renderCache.size).toBe(0);
    expect(p.highlighterVersion()).toBe(1);
    await p.loadHighlighter();
    expect(p.highlighterVersion()).toBe(1);
  });

  it('never retries after a failed fetch, and code stays plain', async () => {
    vi.resetModules();
    vi.doMock('highlight.js/lib/common', () => {
      throw new Error('chunk missing');
    });
    const { loadHighlighter, highlighterVersion } = await import('./highlighter');
    const { MarkdownRenderer } = await import('./MarkdownRenderer');
    const first = loadHighlighter();
    await expect(first).rejects.toThrow();
    expect(loadHighlighter()).toBe(first);
    expect(highlighterVersion()).toBe(0);
    expect(MarkdownRenderer('```js\nlet a\n```')).toBe(
      '<pre><code class="hljs language-js">let a\n</code></pre>',
    );
    vi.doUnmock('highlight.js/lib/common');
  });

  it('is scheduled from an idle callback with a 2,500 ms time-out; a cancelled schedule reports nothing', async () => {
    const tasks: (() => void)[] = [];
    const requestIdle = vi.fn((task: () => void, _options?: IdleRequestOptions) => tasks.push(task));
    const cancelIdle = vi.fn();
    vi.stubGlobal('requestIdleCallback', requestIdle);
    vi.stubGlobal('cancelIdleCallback', cancelIdle);
    try {
      const reported = vi.fn();
      p.scheduleHighlighterLoad(reported);
      expect(requestIdle.mock.calls[0][1]).toEqual({ timeout: 2500 });
      tasks[0]();
      await p.loadHighlighter();
      expect(reported).toHaveBeenCalledWith(1);

      const late = vi.fn();
      const cancel = p.scheduleHighlighterLoad(late);
      cancel();
      expect(cancelIdle).toHaveBeenCalledWith(2);
      tasks[1](); // an idle task that slipped through the cancel still reports nothing
      await p.loadHighlighter();
      expect(late).not.toHaveBeenCalled();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('falls back to a 400 ms timer where idle callbacks are missing', () => {
    vi.stubGlobal('requestIdleCallback', undefined);
    vi.useFakeTimers();
    const setTimeoutSpy = vi.spyOn(window, 'setTimeout');
    try {
      const cancel = p.scheduleHighlighterLoad(() => undefined);
      expect(setTimeoutSpy).toHaveBeenCalledWith(expect.any(Function), 400);
      cancel();
      expect(vi.getTimerCount()).toBe(0);
    } finally {
      vi.useRealTimers();
      vi.unstubAllGlobals();
    }
  });
});

describe('block nesting', () => {
  it.each([
    ['quotes', '<blockquote>', (depth: number) => '>'.repeat(depth) + ' deep'],
    [
      'list items',
      '<ul>',
      (depth: number) => Array.from({ length: depth }, (_, i) => '  '.repeat(i) + '- x').join('\n'),
    ],
  ])(
    'converts %s nested up to the limit and refuses deeper ones at once',
    (_name, opener, nested) => {
      const html = p.convertMarkdown(nested(MAX_BLOCK_NESTING - 1));
      expect(html.split(opener).length - 1).toBe(MAX_BLOCK_NESTING - 1);
      expect(() => p.convertMarkdown(nested(MAX_BLOCK_NESTING + 1))).toThrow(
        `Markdown nested deeper than ${MAX_BLOCK_NESTING} levels`,
      );
    },
    30_000,
  );
});
