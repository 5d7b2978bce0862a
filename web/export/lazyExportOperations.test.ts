import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ExportEnvironment, ExportOperations } from './exportOperations';
import { TEXTS } from './exportTexts';

function environment(content: string) {
  const toasts: string[] = [];
  const tab = { id: 1, content, currentFile: 'plan.md' };
  const env: ExportEnvironment = {
    host: { pickSavePath: async () => null, callHost: async () => undefined },
    activeTab: () => tab,
    tabById: () => tab,
    showToast: (message) => toasts.push(message),
    showProgress: (message) => toasts.push(message),
    filePathOf: () => null,
    closeContextMenu: () => undefined,
  };
  return { env, toasts };
}

async function freshLazyOperations() {
  vi.resetModules();
  return (await import('./lazyExportOperations')).lazyExportOperations;
}

afterEach(() => {
  vi.doUnmock('./exportOperations');
  vi.restoreAllMocks();
});

describe('export operations fetched on first use', () => {
  it.each<[keyof ExportOperations, string, boolean | undefined]>([
    ['handlePrint', TEXTS.printInitFailed, false],
    ['handleExportPDF', TEXTS.printInitFailed, undefined],
    ['handleExportImage', TEXTS.imageFailed, undefined],
    ['handleExportHTML', TEXTS.htmlFailed, undefined],
    ['handleCopyHTML', TEXTS.copyFailedRetry, undefined],
    ['handleCopySource', TEXTS.copyFailedPermission, false],
    ['handleCopyRichText', TEXTS.copyFailedRetry, false],
  ])('%s reports a script that cannot be fetched as its own failure', async (name, toast, outcome) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.doMock('./exportOperations', () => {
      throw new Error('Failed to fetch dynamically imported module');
    });
    const lazyExportOperations = await freshLazyOperations();
    const { env, toasts } = environment('# Plan');
    await expect(lazyExportOperations(env)[name]()).resolves.toBe(outcome);
    expect(toasts).toEqual([toast]);
  });

  it('runs the operation once its script has arrived', async () => {
    const lazyExportOperations = await freshLazyOperations();
    const { env, toasts } = environment('');
    const ops = lazyExportOperations(env);
    await expect(ops.handleCopySource()).resolves.toBe(false);
    await expect(ops.handleCopyRichText()).resolves.toBe(false);
    expect(toasts).toEqual([TEXTS.sourceEmpty, TEXTS.richEmpty]);
  });
});
