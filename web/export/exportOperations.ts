// The export and copy operations. Each one works on the tab it was started from, found again by
// id after every wait (a dialog, a render), and reports its outcome with exactly one toast.
import { bytesToBase64 } from '../shell/bytes';
import { isHtmlFile, UNTITLED_FILE_NAME } from '../workspace/documentTab';
import {
  captureDocumentImage,
  DocumentTooLongError,
  loadHtml2canvas,
  type CanvasRenderer,
} from './captureImage';
import {
  CLIPBOARD_TIMEOUT_MS,
  RICH_CLIPBOARD_TIMEOUT_MS,
  canWriteItems,
  canWriteText,
  copyPlainText,
  copyViaSelection,
  htmlToPlainText,
  writeItem,
  writeText,
} from './clipboard';
import { documentConverter, renderMarkdownAsync } from './documentHtml';
import { fileNameBase } from './fileNameBase';
import { printPage, standalonePage } from './pageTemplates';
import { printInFrame } from './printDocument';
import { extractRichHtml } from './richHtml';
import { TEXTS } from './exportTexts';

/** Performance measures of the exports' own work, from the dialog's answer to the file written. */
export const IMAGE_EXPORT_MEASURE = 'quillmere:export-png';
export const HTML_EXPORT_MEASURE = 'quillmere:export-html';

function measureSince(name: string, start: number): void {
  performance.measure(name, { start, end: performance.now() });
}

/** Rich HTML longer than this (UTF-16 code units) skips the clipboard's item write. */
export const RICH_TEXT_LIMIT = 800_000;

export interface ExportTab {
  id: number;
  content: string;
  currentFile: string | null;
}

export interface SaveDialogRequest {
  defaultPath: string;
  filters: { name: string; extensions: string[] }[];
}

export interface ExportHost {
  pickSavePath(options: SaveDialogRequest): Promise<string | null>;
  callHost(command: string, args: object): Promise<unknown>;
  loadRenderer?: () => Promise<CanvasRenderer>;
}

export interface ExportEnvironment {
  host: ExportHost;
  /** The active tab now. */
  activeTab(): ExportTab | undefined;
  /** The tab with this id now, or undefined once it is closed. */
  tabById(id: number): ExportTab | undefined;
  showToast(message: string): void;
  /** A toast for work under way: it stays until the outcome's toast replaces it. */
  showProgress(message: string): void;
  /** The path of the file the tab was opened from or saved to, or null; a tab's `currentFile`
   * may be only a name, and the export dialogs should open beside the note. */
  filePathOf(tabId: number): string | null;
  /** Closes the editor's context menu (after a successful HTML-code copy). */
  closeContextMenu(): void;
}

export interface ExportOperations {
  handlePrint(): Promise<boolean>;
  handleExportPDF(): Promise<void>;
  handleExportImage(): Promise<void>;
  handleExportHTML(): Promise<void>;
  handleCopyHTML(): Promise<void>;
  handleCopySource(): Promise<boolean>;
  handleCopyRichText(): Promise<boolean>;
}

const isHtmlTab = (tab: ExportTab) => isHtmlFile(tab.currentFile);

export function createExportOperations(env: ExportEnvironment): ExportOperations {
  const { host, showToast } = env;

  /** The proposed export path: the note's folder and base name, as the save dialog proposes. */
  const exportPathBase = (tab: ExportTab, fallback: string) =>
    fileNameBase(env.filePathOf(tab.id) ?? tab.currentFile, fallback);

  /** The tab's text now; a tab closed meanwhile keeps the text it had when the command began. */
  const currentText = (started: ExportTab) => (env.tabById(started.id) ?? started).content ?? '';

  async function handlePrint(): Promise<boolean> {
    const tab = env.activeTab();
    if (!tab) return false;
    let page: string;
    try {
      page = isHtmlTab(tab)
        ? (tab.content ?? '')
        : printPage(tab.currentFile, (await documentConverter()).MarkdownRenderer(tab.content));
    } catch (error) {
      console.error('打印失败:', error);
      showToast(TEXTS.printConversionFailed);
      return false;
    }
    // The print dialog's "Print to File" then suggests the note's own PDF next to the note, as
    // the save dialog suggests its name; the host has the target before the frame prints.
    const target = `${fileNameBase(tab.currentFile, fileNameBase(UNTITLED_FILE_NAME, 'untitled'))}.pdf`;
    host.callHost('set_print_target', { path: target }).catch((error: unknown) => {
      console.warn('打印文件名未能设置:', error);
    });
    if (!printInFrame(page)) {
      showToast(TEXTS.printInitFailed);
      return false;
    }
    return true;
  }

  async function handleExportPDF(): Promise<void> {
    // The hint only follows a print dialog that is really coming.
    if (await handlePrint()) showToast(TEXTS.pdfHint);
  }

  async function writePng(path: string, bytes: Uint8Array): Promise<void> {
    await host.callHost('write_binary_file_by_path', { path, content: bytesToBase64(bytes) });
  }

  async function handleExportImage(): Promise<void> {
    const tab = env.activeTab();
    if (!tab) return;
    try {
      const path = await host.pickSavePath({
        defaultPath: `${exportPathBase(tab, 'untitled')}.png`,
        filters: [{ name: 'PNG 图片', extensions: ['png'] }],
      });
      if (!path) {
        showToast(TEXTS.cancelled);
        return;
      }
      // Laying out a long note can take far longer than a toast shows; the progress message
      // stays until the outcome replaces it, so a long export never ends in silence.
      env.showProgress(TEXTS.imageWorking);
      const start = performance.now();
      const text = currentText(tab);
      const html = isHtmlTab(tab)
        ? (await documentConverter()).HtmlSanitizer(text)
        : await renderMarkdownAsync(text);
      const bytes = await captureDocumentImage(html, host.loadRenderer ?? loadHtml2canvas);
      await writePng(path, bytes);
      measureSince(IMAGE_EXPORT_MEASURE, start);
      showToast(TEXTS.imageDone);
    } catch (error) {
      console.error('导出图片失败:', error);
      showToast(error instanceof DocumentTooLongError ? TEXTS.imageTooLong : TEXTS.imageFailed);
    }
  }

  async function handleExportHTML(): Promise<void> {
    const tab = env.activeTab();
    if (!tab) return;
    try {
      const path = await host.pickSavePath({
        defaultPath: `${exportPathBase(tab, 'export')}.html`,
        filters: [{ name: 'HTML 文件', extensions: ['html', 'htm'] }],
      });
      if (!path) {
        showToast(TEXTS.cancelled);
        return;
      }
      const start = performance.now();
      const text = currentText(tab);
      const content = isHtmlTab(tab) ? text : standalonePage(await renderMarkdownAsync(text));
      await host.callHost('write_file_by_path', { path, content });
      measureSince(HTML_EXPORT_MEASURE, start);
      showToast(TEXTS.htmlDone);
    } catch (error) {
      console.error('导出 HTML 失败:', error);
      showToast(TEXTS.htmlFailed);
    }
  }

  async function handleCopyHTML(): Promise<void> {
    const tab = env.activeTab();
    if (!tab) return;
    let text: string;
    try {
      text = isHtmlTab(tab) ? (tab.content ?? '') : (await documentConverter()).MarkdownRenderer(tab.content);
    } catch (error) {
      console.error('复制 HTML 代码失败:', error);
      showToast(TEXTS.copyFailedRetry);
      return;
    }
    const copied = () => {
      showToast(TEXTS.htmlCopied);
      env.closeContextMenu();
    };
    try {
      // Markup as plain text only: pasted anywhere, it stays code.
      if (canWriteItems()) await writeItem({ 'text/plain': text }, CLIPBOARD_TIMEOUT_MS);
      else await writeText(text, CLIPBOARD_TIMEOUT_MS);
      copied();
      return;
    } catch {
      // Missing clipboard, refusal or time-out: the selection copy below.
    }
    let ok = false;
    try {
      ok = copyViaSelection('', text);
    } catch {
      ok = false;
    }
    if (ok) copied();
    else showToast(TEXTS.copyFailedRetry);
  }

  async function handleCopySource(): Promise<boolean> {
    const tab = env.activeTab();
    const text = tab?.content ?? '';
    if (!tab || text === '') {
      showToast(TEXTS.sourceEmpty);
      return false;
    }
    const label = isHtmlTab(tab) ? 'HTML 源码' : 'Markdown 源码';
    if (await copyPlainText(text)) {
      showToast(TEXTS.copied + label);
      return true;
    }
    showToast(TEXTS.copyFailedPermission);
    return false;
  }

  async function copySourceInstead(text: string): Promise<boolean> {
    try {
      if (!canWriteText()) throw new Error('clipboard.writeText is not available');
      await writeText(text, CLIPBOARD_TIMEOUT_MS);
      showToast(TEXTS.richSourceOnly);
      return true;
    } catch (error) {
      console.error('复制失败:', error);
      showToast(TEXTS.richSourceFailed);
      return false;
    }
  }

  async function handleCopyRichText(): Promise<boolean> {
    const tab = env.activeTab();
    const text = tab?.content ?? '';
    if (!tab || text.trim() === '') {
      showToast(TEXTS.richEmpty);
      return false;
    }
    // `clipboardHtml` goes only to the clipboard; `pageHtml` may enter the page (the selection
    // copy), so it is always sanitised.
    let clipboardHtml: string;
    let pageHtml: string;
    try {
      if (isHtmlTab(tab)) {
        clipboardHtml = extractRichHtml(text);
        if (!clipboardHtml) return copySourceInstead(text);
        pageHtml = (await documentConverter()).HtmlSanitizer(clipboardHtml);
      } else {
        clipboardHtml = (await documentConverter()).MarkdownRenderer(text);
        pageHtml = clipboardHtml;
      }
    } catch (error) {
      console.error('复制失败:', error);
      showToast(TEXTS.copyFailedRetry);
      return false;
    }
    const plain = htmlToPlainText(pageHtml);
    if (canWriteItems() && clipboardHtml.length <= RICH_TEXT_LIMIT) {
      try {
        await writeItem({ 'text/html': clipboardHtml, 'text/plain': plain }, RICH_CLIPBOARD_TIMEOUT_MS);
        showToast(TEXTS.richCopied);
        return true;
      } catch (error) {
        console.warn('clipboard.write 失败，改用兼容路径:', error);
      }
    }
    let selected = false;
    try {
      selected = copyViaSelection(pageHtml, plain);
    } catch {
      selected = false;
    }
    if (selected) {
      showToast(TEXTS.richCopied);
      return true;
    }
    if (canWriteText()) {
      try {
        await writeText(plain, CLIPBOARD_TIMEOUT_MS);
        showToast(TEXTS.richPlainOnly);
        return true;
      } catch (error) {
        console.error('复制失败:', error);
      }
    }
    showToast(TEXTS.copyFailedPermission);
    return false;
  }

  return {
    handlePrint,
    handleExportPDF,
    handleExportImage,
    handleExportHTML,
    handleCopyHTML,
    handleCopySource,
    handleCopyRichText,
  };
}
