// The export and copy operations (page templates, clipboard paths, image capture, printing) are a
// script of their own, fetched when one of them first runs: the page needs none of it to start.
import type { ExportEnvironment, ExportOperations } from './exportOperations';
import { TEXTS } from './exportTexts';

/**
 * Operations that load the real ones on first use. When their script cannot be loaded, an
 * operation fails as it reports its own failures: with its failure toast and a false outcome.
 */
export function lazyExportOperations(env: ExportEnvironment): ExportOperations {
  let loading: Promise<ExportOperations> | undefined;
  const operations = () => {
    loading ??= import('./exportOperations').then(
      ({ createExportOperations }) => createExportOperations(env),
      (error: unknown) => {
        loading = undefined;
        throw error;
      },
    );
    return loading;
  };
  async function run<T>(
    operate: (ops: ExportOperations) => Promise<T>,
    failure: string,
    failed: T,
  ): Promise<T> {
    let ops: ExportOperations;
    try {
      ops = await operations();
    } catch (error) {
      console.error('导出功能加载失败:', error);
      env.showToast(failure);
      return failed;
    }
    return operate(ops);
  }
  return {
    handlePrint: () => run((ops) => ops.handlePrint(), TEXTS.printInitFailed, false),
    handleExportPDF: () => run((ops) => ops.handleExportPDF(), TEXTS.printInitFailed, undefined),
    handleExportImage: () => run((ops) => ops.handleExportImage(), TEXTS.imageFailed, undefined),
    handleExportHTML: () => run((ops) => ops.handleExportHTML(), TEXTS.htmlFailed, undefined),
    handleCopyHTML: () => run((ops) => ops.handleCopyHTML(), TEXTS.copyFailedRetry, undefined),
    handleCopySource: () => run((ops) => ops.handleCopySource(), TEXTS.copyFailedPermission, false),
    handleCopyRichText: () => run((ops) => ops.handleCopyRichText(), TEXTS.copyFailedRetry, false),
  };
}
