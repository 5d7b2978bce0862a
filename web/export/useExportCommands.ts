// Puts the export and copy operations on the page: registered as commands (the save menu, the
// context menus and keys draw from the registry) and handed to the views that have copy buttons.
import { useMemo, useState, type MutableRefObject } from 'react';
import { ClipboardCopy, Copy, Download, FileText, Image, Printer } from 'lucide-react';
import { useRegisteredCommands, type Command } from '../commands/registry';
import type { DocumentTab } from '../workspace/documentTab';
import type { ShowToast } from '../workspace/useToast';
import { useLatest } from '../workspace/useLatest';
import type { ExportHost, ExportOperations } from './exportOperations';
import { lazyExportOperations } from './lazyExportOperations';
import { PREVIEW_COPY_TITLE } from '../preview/richCopy';

export interface ExportSlice {
  handlePrint: () => void;
  handleExportPDF: () => Promise<void>;
  handleExportImage: () => Promise<void>;
  handleExportHTML: () => Promise<void>;
  handleCopyHTML: () => Promise<void>;
  handleCopySource: () => Promise<boolean>;
  handleCopyRichText: () => Promise<boolean>;
}

export interface ExportWiring {
  host: ExportHost;
  tabsRef: { readonly current: DocumentTab[] };
  activeTabIdRef: { readonly current: number };
  showToastRef: MutableRefObject<ShowToast>;
  /** The path of the tab's file as the files subsystem knows it, or null. */
  filePathOf: (tabId: number) => string | null;
  closeContextMenu: () => void;
}

export function exportCommands(ops: ExportOperations): Command[] {
  return [
    { id: 'exportHtml', label: '导出 HTML', icon: FileText, run: () => void ops.handleExportHTML() },
    { id: 'exportPdf', label: '导出 PDF', icon: Download, run: () => void ops.handleExportPDF() },
    { id: 'exportPng', label: '导出为图片', icon: Image, run: () => void ops.handleExportImage() },
    { id: 'copyHtml', label: '复制 HTML 代码', icon: Copy, run: () => void ops.handleCopyHTML() },
    { id: 'print', label: '打印', icon: Printer, run: () => void ops.handlePrint() },
    { id: 'copyMarkdown', label: '复制 Markdown 源码', icon: Copy, run: () => ops.handleCopySource() },
    {
      id: 'copyRichText',
      label: PREVIEW_COPY_TITLE,
      icon: ClipboardCopy,
      run: () => ops.handleCopyRichText(),
    },
  ];
}

/** Registers the commands for as long as App is mounted and returns the operations' slice. */
type LiveWiring = Omit<ExportWiring, 'host'>;

/** The active tab, else the first one. */
const activeTabOf = ({ tabsRef, activeTabIdRef }: LiveWiring) =>
  tabsRef.current.find((tab) => tab.id === activeTabIdRef.current) ?? tabsRef.current[0];
const tabOf = ({ tabsRef }: LiveWiring, id: number) => tabsRef.current.find((tab) => tab.id === id);
const toastOf = ({ showToastRef }: LiveWiring) => showToastRef.current;

export function useExportCommands({ host, ...callbacks }: ExportWiring): { slice: ExportSlice } {
  const live = useLatest(callbacks);
  // One set of operations for the life of the page; what they read is read when they run.
  const [ops] = useState(() =>
    lazyExportOperations({
      host,
      activeTab: () => activeTabOf(live.current),
      tabById: (id) => tabOf(live.current, id),
      showToast: (message) => toastOf(live.current)(message),
      showProgress: (message) => toastOf(live.current)(message, { untilReplaced: true }),
      filePathOf: (id) => live.current.filePathOf(id),
      closeContextMenu: () => live.current.closeContextMenu(),
    }),
  );

  useRegisteredCommands(useMemo(() => exportCommands(ops), [ops]));

  const slice = useMemo<ExportSlice>(
    () => ({
      handlePrint: () => void ops.handlePrint(),
      handleExportPDF: ops.handleExportPDF,
      handleExportImage: ops.handleExportImage,
      handleExportHTML: ops.handleExportHTML,
      handleCopyHTML: ops.handleCopyHTML,
      handleCopySource: ops.handleCopySource,
      handleCopyRichText: ops.handleCopyRichText,
    }),
    [ops],
  );
  return { slice };
}
