// Puts the export and copy operations on the page: registered as commands (the save menu, the
// context menus and keys draw from the registry) and handed to the views that have copy buttons.
import { useEffect, useMemo, useRef, type MutableRefObject } from 'react';
import { ClipboardCopy, Copy, Download, FileText, Image, Printer } from 'lucide-react';
import { registerCommands, type Command } from '../commands/registry';
import type { DocumentTab } from '../workspace/documentTab';
import { createExportOperations, type ExportHost, type ExportOperations } from './exportOperations';
import { PREVIEW_COPY_TITLE } from '../preview/PreviewPane';

export interface ExportSlice {
  handlePrint: () => void;
  handleExportPDF: () => void;
  handleExportImage: () => Promise<void>;
  handleExportHTML: () => Promise<void>;
  handleCopyHTML: () => Promise<void>;
  handleCopySource: () => Promise<boolean>;
  handleCopyRichText: () => Promise<boolean>;
}

export interface ExportWiring {
  host: ExportHost;
  tabsRef: MutableRefObject<DocumentTab[]>;
  activeTabIdRef: MutableRefObject<number>;
  showToastRef: MutableRefObject<(message: string) => void>;
  closeContextMenu: () => void;
}

export function exportCommands(ops: ExportOperations): Command[] {
  return [
    { id: 'exportHtml', label: '导出 HTML', icon: FileText, run: () => void ops.handleExportHTML() },
    { id: 'exportPdf', label: '导出 PDF', icon: Download, run: () => ops.handleExportPDF() },
    { id: 'exportPng', label: '导出为图片', icon: Image, run: () => void ops.handleExportImage() },
    { id: 'copyHtml', label: '复制 HTML 代码', icon: Copy, run: () => void ops.handleCopyHTML() },
    { id: 'print', label: '打印', icon: Printer, run: () => void ops.handlePrint() },
    { id: 'copyMarkdown', label: '复制 Markdown 源码', icon: Copy, run: () => void ops.handleCopySource() },
    {
      id: 'copyRichText',
      label: PREVIEW_COPY_TITLE,
      icon: ClipboardCopy,
      run: () => void ops.handleCopyRichText(),
    },
  ];
}

/** Registers the commands for as long as App is mounted and returns the operations' slice. */
export function useExportCommands(wiring: ExportWiring): { slice: ExportSlice } {
  const wiringRef = useRef(wiring);
  wiringRef.current = wiring;

  // Built once: every operation reads the current tabs and helpers through the refs when it runs.
  const ops = useMemo(
    () =>
      createExportOperations({
        host: wiringRef.current.host,
        activeTab: () => {
          const { tabsRef, activeTabIdRef } = wiringRef.current;
          return tabsRef.current.find((tab) => tab.id === activeTabIdRef.current) ?? tabsRef.current[0];
        },
        tabById: (id) => wiringRef.current.tabsRef.current.find((tab) => tab.id === id),
        showToast: (message) => wiringRef.current.showToastRef.current(message),
        closeContextMenu: () => wiringRef.current.closeContextMenu(),
      }),
    [],
  );

  useEffect(() => registerCommands(exportCommands(ops)), [ops]);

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
