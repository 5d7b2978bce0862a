import type { CSSProperties } from 'react';
import { pageBackground, previewHeader } from '../ui/colours';
import { CopyButton } from '../ui/CopyButton';
import { SettingsContext } from '../workspace/workspaceContexts';
import { PreviewContext } from './previewSlice';
import { RenderedDocument } from './RenderedDocument';
import { PREVIEW_COPY_TITLE, RICH_COPY_COMMAND, type RichCopySlot } from './richCopy';

// The pane yields the split handle's width; the editor column never shrinks.
const paneStyle = (editorWidth: number): CSSProperties => ({
  flex: `0 1 ${100 - editorWidth}%`,
  minWidth: 0,
});

const HEADER_STYLE: CSSProperties = { padding: '8px 16px', fontSize: 14 };

/** The live preview beside the editor; its scroll container is `previewRef`. */
export function PreviewPane({ richCopied = false, onCopyRich }: RichCopySlot) {
  const { editorWidth } = SettingsContext.use();
  const { previewRef } = PreviewContext.use();
  return (
    <div
      data-testid="preview-pane"
      className={`flex flex-col ${pageBackground}`}
      style={paneStyle(editorWidth)}
    >
      <div className={`flex items-center justify-between border-b ${previewHeader}`} style={HEADER_STYLE}>
        <span className="font-medium">预览</span>
        {onCopyRich && (
          <CopyButton
            onClick={onCopyRich}
            copied={richCopied}
            title={PREVIEW_COPY_TITLE}
            command={RICH_COPY_COMMAND}
          />
        )}
      </div>
      <div
        data-testid="preview-scroll"
        data-preview-scroller=""
        ref={previewRef}
        className={`page-scrollbar flex-1 overflow-auto ${pageBackground}`}
        style={{ contain: 'content' }}
      >
        <RenderedDocument className="preview-content p-6" />
      </div>
    </div>
  );
}
