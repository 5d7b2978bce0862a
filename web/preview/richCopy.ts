/**
 * The rich-copy button of the preview and reading views. The editor pane owns the flag, so the
 * badge survives a change of view; without a copy operation the views show no button.
 */
export interface RichCopySlot {
  richCopied?: boolean;
  onCopyRich?: () => void;
}
