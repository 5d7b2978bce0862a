/**
 * The rich-copy button of the preview and reading views. The editor pane owns the flag, so the
 * badge survives a change of view; without a copy operation the views show no button.
 */
export interface RichCopySlot {
  richCopied?: boolean;
  onCopyRich?: () => void;
}

/** The command the views' copy buttons run. */
export const RICH_COPY_COMMAND = 'copyRichText';

/** The rich copy's name: the preview's button and the command that copies show the same words. */
export const PREVIEW_COPY_TITLE = '复制预览为富文本（所见即所得）';
