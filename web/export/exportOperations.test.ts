import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createExportOperations, type ExportHost, type ExportTab } from './exportOperations';
import { PRINT_FRAME_SANDBOX } from './printDocument';

const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13];
const pngUrl = `data:image/png;base64,${btoa(String.fromCharCode(...PNG))}`;
// Blockquotes nested past the converter's depth limit: conversion throws.
const UNCONVERTIBLE = `${'>'.repeat(600)} deep`;

interface Setup {
  tabs?: ExportTab[];
  savePath?: string | null;
  hostFails?: boolean;
  dataUrl?: string;
  /** Tab id to the path of its file, as the files subsystem knows it. */
  filePaths?: Record<number, string>;
}

function setup({
  tabs,
  savePath = '/tmp/out',
  hostFails = false,
  dataUrl = pngUrl,
  filePaths = {},
}: Setup = {}) {
  const state = { tabs: tabs ?? [{ id: 1, content: '# Plan\n\ntext', currentFile: 'plan.md' }], active: 1 };
  state.active = state.tabs[0].id;
  const toasts: string[] = [];
  const held: string[] = [];
  const hostCalls: [string, Record<string, unknown>][] = [];
  const dialogs: unknown[] = [];
  const rendered: { html: string; bodyChildren: number }[] = [];
  const host: ExportHost = {
    pickSavePath: vi.fn(async (options) => {
      dialogs.push(options);
      return savePath;
    }),
    callHost: vi.fn(async (command: string, args: object) => {
      hostCalls.push([command, args as Record<string, unknown>]);
      if (hostFails) throw new Error('Permission denied (os error 13)');
    }),
    loadRenderer: async () => async (element, options) => {
      const kept = [...document.body.children].filter((child) => !options.ignoreElements?.(child));
      rendered.push({ html: element.innerHTML, bodyChildren: kept.length });
      return { toDataURL: () => dataUrl } as unknown as HTMLCanvasElement;
    },
  };
  const closeContextMenu = vi.fn();
  const ops = createExportOperations({
    host,
    activeTab: () => state.tabs.find((tab) => tab.id === state.active),
    tabById: (id) => state.tabs.find((tab) => tab.id === id),
    showToast: (message) => toasts.push(message),
    showProgress: (message) => {
      toasts.push(message);
      held.push(message);
    },
    filePathOf: (id) => filePaths[id] ?? null,
    closeContextMenu,
  });
  return { ops, state, toasts, held, hostCalls, dialogs, rendered, host, closeContextMenu };
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('image export', () => {
  it('writes the PNG through the host command', async () => {
    const other = document.createElement('main');
    other.textContent = 'the window';
    document.body.append(other);
    const { ops, toasts, held, hostCalls, dialogs, rendered } = setup();
    await ops.handleExportImage();
    expect(dialogs).toEqual([
      { defaultPath: 'plan.png', filters: [{ name: 'PNG 图片', extensions: ['png'] }] },
    ]);
    expect(hostCalls).toEqual([
      ['write_binary_file_by_path', { path: '/tmp/out', content: btoa(String.fromCharCode(...PNG)) }],
    ]);
    expect(toasts).toEqual(['正在生成图片...', '图片已导出']);
    // The progress message is held until the outcome replaces it.
    expect(held).toEqual(['正在生成图片...']);
    // Only the capture element is handed over; it has left the page afterwards.
    expect(rendered[0].bodyChildren).toBe(1);
    expect(rendered[0].html).toContain('<h1>Plan</h1>');
    expect(document.body.children).toHaveLength(1);
  });

  it.each([
    ['an empty canvas', { dataUrl: 'data:,' }, '图片导出失败，请重试'],
    ['a canvas that is not PNG', { dataUrl: 'data:image/jpeg;base64,/9j/4AAQ' }, '图片导出失败，请重试'],
    ['a failing write', { hostFails: true }, '图片导出失败，请重试'],
  ])('reports %s as a failure and leaves the file alone', async (_what, options, toast) => {
    const { ops, toasts, hostCalls } = setup(options);
    await ops.handleExportImage();
    expect(toasts[toasts.length - 1]).toBe(toast);
    if (!('hostFails' in options)) expect(hostCalls).toEqual([]);
    expect(document.body.children).toHaveLength(0);
  });

  it('cancelled: says so, builds nothing and writes nothing', async () => {
    const { ops, toasts, hostCalls, rendered } = setup({ savePath: null });
    await ops.handleExportImage();
    expect(toasts).toEqual(['已取消导出']);
    expect(hostCalls).toEqual([]);
    expect(rendered).toEqual([]);
  });

  it('exports the tab it started from when another tab is active by the time the dialog answers', async () => {
    const env = setup({
      tabs: [
        { id: 1, content: 'first tab', currentFile: null },
        { id: 2, content: 'second tab', currentFile: null },
      ],
    });
    (env.host.pickSavePath as ReturnType<typeof vi.fn>).mockImplementation(async () => {
      env.state.active = 2;
      return '/tmp/out.png';
    });
    await env.ops.handleExportImage();
    expect(env.dialogs).toEqual([]);
    expect(env.rendered[0].html).toContain('first tab');
    expect(env.rendered[0].html).not.toContain('second tab');
  });

  it('draws an HTML document without its own styles and scripts', async () => {
    const { ops, rendered } = setup({
      tabs: [
        {
          id: 1,
          content: '<style>p{color:red}</style><p>kept</p><script>x()</script>',
          currentFile: 'a.html',
        },
      ],
    });
    await ops.handleExportImage();
    const inner = rendered[0].html.split('</style>').pop() ?? '';
    expect(inner).toContain('<p>kept</p>');
    expect(inner).not.toMatch(/<script|color:red/);
  });
});

describe('export dialogs', () => {
  // A note opened from disk may carry only its name in `currentFile`; the files subsystem knows
  // its path, and both dialogs open in the note's folder with its base name.
  it.each([
    ['the file path', { currentFile: 'plan.md', path: '/home/u/notes/plan.md' }, '/home/u/notes/plan'],
    ['a path with dots in folders', { currentFile: 'a.b', path: '/home/u/v1.2/a.b' }, '/home/u/v1.2/a'],
    ['a name without extension', { currentFile: 'README', path: '/srv/README' }, '/srv/README'],
    ['only the tab name', { currentFile: 'plan.md', path: undefined }, 'plan'],
    ['no file at all', { currentFile: null, path: undefined }, null],
  ])('start from %s', async (_what, { currentFile, path }, base) => {
    const tab = { id: 7, content: '# T', currentFile };
    const filePaths: Record<number, string> = path ? { 7: path } : {};
    const image = setup({ tabs: [tab], filePaths, savePath: null });
    await image.ops.handleExportImage();
    const html = setup({ tabs: [tab], filePaths, savePath: null });
    await html.ops.handleExportHTML();
    expect(
      [image.dialogs[0], html.dialogs[0]].map((d) => (d as { defaultPath: string }).defaultPath),
    ).toEqual([`${base ?? 'untitled'}.png`, `${base ?? 'export'}.html`]);
  });
});

describe('HTML export', () => {
  it.each([
    [{ id: 1, content: '# T', currentFile: null }, 'export.html'],
    [{ id: 1, content: '# T', currentFile: '/home/u/plan.md' }, '/home/u/plan.html'],
  ])('proposes a name from %j', async (tab, name) => {
    const { ops, dialogs } = setup({ tabs: [tab] });
    await ops.handleExportHTML();
    expect(dialogs[0]).toEqual({
      defaultPath: name,
      filters: [{ name: 'HTML 文件', extensions: ['html', 'htm'] }],
    });
  });

  it('writes a Markdown document as the standalone page and an HTML document as it is', async () => {
    const markdown = setup();
    await markdown.ops.handleExportHTML();
    const [command, args] = markdown.hostCalls[0];
    expect(command).toBe('write_file_by_path');
    expect(args.content).toMatch(
      /^<!DOCTYPE html>[\s\S]*<title>Markdown Export<\/title>[\s\S]*<h1>Plan<\/h1>/,
    );
    expect(markdown.toasts).toEqual(['HTML 已导出']);

    const source = '<html><body><script>keep()</script>é</body></html>';
    const html = setup({ tabs: [{ id: 1, content: source, currentFile: 'page.html' }] });
    await html.ops.handleExportHTML();
    expect(html.hostCalls[0][1]).toEqual({ path: '/tmp/out', content: source });
  });

  it.each([
    [
      'a document that cannot be converted',
      { tabs: [{ id: 1, content: UNCONVERTIBLE, currentFile: null }] },
      0,
    ],
    ['a failing write', { hostFails: true }, 1],
  ])('reports %s as a failure, never as an exported file', async (_what, options, writes) => {
    const { ops, toasts, hostCalls } = setup(options);
    await ops.handleExportHTML();
    expect(toasts).toEqual(['导出 HTML 失败，请重试']);
    expect(hostCalls).toHaveLength(writes);
  });
});

describe('printing', () => {
  it('writes the print page into a script-less frame that is gone after a minute at the latest', async () => {
    vi.useFakeTimers();
    const { ops, toasts } = setup({ tabs: [{ id: 1, content: '# Plan', currentFile: 'a&b.md' }] });
    await ops.handleExportPDF();
    const frame = document.querySelector<HTMLIFrameElement>('[data-testid="print-frame"]')!;
    expect(frame.getAttribute('sandbox')).toBe(PRINT_FRAME_SANDBOX);
    expect(frame.getAttribute('sandbox')).not.toMatch(/allow-scripts/);
    expect(frame.contentDocument?.title).toBe('a&b.md');
    expect(frame.contentDocument?.querySelector('h1')?.textContent).toBe('Plan');
    expect(toasts).toEqual(['使用打印对话框另存为 PDF']);
    vi.advanceTimersByTime(60_000);
    expect(document.querySelector('iframe')).toBeNull();
  });

  it.each([
    ['/home/u/notes/plan.md', '/home/u/notes/plan.pdf'],
    ['/home/u/site/page.html', '/home/u/site/page.pdf'],
    ['/home/u/my.notes/v1.2.md', '/home/u/my.notes/v1.2.pdf'],
    [null, '未命名.pdf'],
  ])('tells the host the PDF a print of %s suggests before the frame prints', async (currentFile, pdf) => {
    vi.useFakeTimers();
    const print = vi.fn();
    const { ops, hostCalls } = setup({ tabs: [{ id: 1, content: '# Plan', currentFile }] });
    await ops.handlePrint();
    const frame = document.querySelector<HTMLIFrameElement>('[data-testid="print-frame"]')!;
    frame.contentWindow!.print = print;
    expect(hostCalls).toEqual([['set_print_target', { path: pdf }]]);
    expect(print).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(print).toHaveBeenCalledTimes(1);
  });

  it('prints even when the host refuses the PDF name', async () => {
    const { ops } = setup({ hostFails: true });
    expect(await ops.handlePrint()).toBe(true);
    await flush();
    expect(document.querySelector('[data-testid="print-frame"]')).not.toBeNull();
  });

  it('an unconvertible document prints nothing and the PDF export does not claim a dialog', async () => {
    const { ops, toasts } = setup({ tabs: [{ id: 1, content: UNCONVERTIBLE, currentFile: null }] });
    await ops.handleExportPDF();
    expect(document.querySelector('iframe')).toBeNull();
    expect(toasts).toEqual(['文档转换失败，无法打印']);
  });
});

/** The web view's clipboard as a stand-in (jsdom has none), recording what was written. */
function clipboardThat(write: 'ok' | 'fail', writeText: 'ok' | 'fail' = 'ok') {
  const written: Record<string, string>[] = [];
  const texts: string[] = [];
  vi.stubGlobal('navigator', {
    ...navigator,
    clipboard: {
      write: async (items: { parts: Record<string, string> }[]) => {
        if (write === 'fail') throw new Error('denied');
        written.push(items[0].parts);
      },
      writeText: async (text: string) => {
        if (writeText === 'fail') throw new Error('denied');
        texts.push(text);
      },
    },
  });
  vi.stubGlobal(
    'ClipboardItem',
    class {
      parts: Record<string, string> = {};
      constructor(blobs: Record<string, Blob>) {
        for (const [type, blob] of Object.entries(blobs))
          void blob.text().then((t) => (this.parts[type] = t));
      }
    },
  );
  return { written, texts };
}

/** The document's copy command as a stand-in: records the selected element's markup. */
function selectionCopy(result: boolean) {
  const copied: string[] = [];
  document.execCommand = vi.fn(() => {
    const range = window.getSelection()?.getRangeAt(0);
    copied.push((range?.commonAncestorContainer as Element | undefined)?.innerHTML ?? '');
    return result;
  });
  return copied;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('copies', () => {
  it.each([
    ['', '内容为空', false],
    ['   ', '已复制Markdown 源码', true],
  ])('source copy of %j says %j', async (content, toast, result) => {
    clipboardThat('ok');
    const { ops, toasts } = setup({ tabs: [{ id: 1, content, currentFile: null }] });
    await expect(ops.handleCopySource()).resolves.toBe(result);
    expect(toasts).toEqual([toast]);
  });

  it('HTML code goes to the clipboard as plain text only, and the menu closes only on success', async () => {
    const { written } = clipboardThat('ok');
    const ok = setup();
    await ok.ops.handleCopyHTML();
    await flush();
    expect(Object.keys(written[0])).toEqual(['text/plain']);
    expect(written[0]['text/plain']).toContain('<h1>Plan</h1>');
    expect(ok.toasts).toEqual(['HTML 代码已复制到剪贴板']);
    expect(ok.closeContextMenu).toHaveBeenCalledTimes(1);

    clipboardThat('fail', 'fail');
    selectionCopy(false);
    const failing = setup();
    await failing.ops.handleCopyHTML();
    expect(failing.toasts).toEqual(['复制失败，请重试']);
    expect(failing.closeContextMenu).not.toHaveBeenCalled();
  });

  it('rich copy of an HTML document: styles and body to the clipboard, only sanitised markup into the page', async () => {
    const source =
      '<html><head><meta http-equiv="refresh" content="0"><style>p{color:red}</style></head>' +
      '<body><base href="http://x/"><p autofocus>Hello</p><script>steal()</script></body></html>';
    const { written } = clipboardThat('ok');
    const direct = setup({ tabs: [{ id: 1, content: source, currentFile: 'a.html' }] });
    await expect(direct.ops.handleCopyRichText()).resolves.toBe(true);
    await flush();
    expect(written[0]['text/html']).toMatch(
      /^<style>p\{color:red\}<\/style><base href="http:\/\/x\/"><p autofocus="">Hello<\/p>/,
    );
    expect(written[0]['text/plain']).toBe('Hello');

    clipboardThat('fail');
    const copied = selectionCopy(true);
    const fallback = setup({ tabs: [{ id: 1, content: source, currentFile: 'a.html' }] });
    await expect(fallback.ops.handleCopyRichText()).resolves.toBe(true);
    expect(copied[0]).toContain('Hello');
    expect(copied[0]).not.toMatch(/<meta|<base|<style|<script|autofocus/);
    expect(fallback.toasts).toEqual(['已复制预览内容（保留格式）']);
  });

  it('an HTML document with nothing to extract copies its source', async () => {
    const { texts } = clipboardThat('ok');
    const { ops, toasts } = setup({
      tabs: [{ id: 1, content: '<html><body></body></html>', currentFile: 'a.htm' }],
    });
    await expect(ops.handleCopyRichText()).resolves.toBe(true);
    expect(texts).toEqual(['<html><body></body></html>']);
    expect(toasts).toEqual(['已复制 HTML 源码（无法提取富文本）']);
  });

  it('rich HTML past the size limit goes through the selection copy and keeps its formatting', async () => {
    const { written } = clipboardThat('ok');
    const copied = selectionCopy(true);
    const { ops, toasts } = setup({
      tabs: [{ id: 1, content: `**${'x'.repeat(800_001)}**`, currentFile: null }],
    });
    await expect(ops.handleCopyRichText()).resolves.toBe(true);
    expect(written).toEqual([]);
    expect(copied[0]).toContain('<strong>');
    expect(toasts).toEqual(['已复制预览内容（保留格式）']);
  });

  it.each([
    ['blanks only', '  \n ', '预览内容为空', false],
    ['every way refused', '# x', '复制失败：若弹出「权限提示」请点「允许」', false],
  ])('rich copy with %s', async (_what, content, toast, result) => {
    clipboardThat('fail', 'fail');
    selectionCopy(false);
    const { ops, toasts } = setup({ tabs: [{ id: 1, content, currentFile: null }] });
    await expect(ops.handleCopyRichText()).resolves.toBe(result);
    expect(toasts).toEqual([toast]);
  });

  it('rich copy falls back to plain text when only writeText works', async () => {
    const { texts } = clipboardThat('fail', 'ok');
    selectionCopy(false);
    const { ops, toasts } = setup({ tabs: [{ id: 1, content: '# Head\n\npara', currentFile: null }] });
    await expect(ops.handleCopyRichText()).resolves.toBe(true);
    expect(texts).toEqual(['Head\n\npara']);
    expect(toasts).toEqual(['已复制预览内容为纯文本']);
  });
});
