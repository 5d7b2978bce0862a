import { useMemo, type CSSProperties } from 'react';
import { CopyButton } from '../ui/CopyButton';
import { SettingsContext } from '../workspace/workspaceContexts';
import { PreviewContext } from './previewSlice';
import { RenderedDocument } from './RenderedDocument';
import { PREVIEW_COPY_TITLE, RICH_COPY_COMMAND, type RichCopySlot } from './richCopy';

interface PaneColours {
  pane: CSSProperties;
  header: CSSProperties;
}

function paneColours(darkMode: boolean, editorWidth: number): PaneColours {
  const background = darkMode ? '#111827' : '#ffffff';
  return {
    // The pane yields the split handle's width; the editor column never shrinks.
    pane: { flex: `0 1 ${100 - editorWidth}%`, minWidth: 0, background },
    header: {
      padding: '8px 16px',
      fontSize: 14,
      background: darkMode ? '#1f2937' : '#f9fafb',
      borderBottom: `1px solid ${darkMode ? '#374151' : '#e5e7eb'}`,
    },
  };
}

/** The live preview beside the editor; its scroll container is `previewRef`. */
export function PreviewPane({ richCopied = false, onCopyRich }: RichCopySlot) {
  const { darkMode, editorWidth } = SettingsContext.use();
  const { previewRef } = PreviewContext.use();
  const colours = useMemo(() => paneColours(darkMode, editorWidth), [darkMode, editorWidth]);
  return (
    <div data-testid="preview-pane" className="flex flex-col" style={colours.pane}>
      <div className="flex items-center justify-between" style={colours.header}>
        <span className="font-medium">预览</span>
        {onCopyRich && (
          <CopyButton
            onClick={onCopyRich}
            copied={richCopied}
            darkMode={darkMode}
            title={PREVIEW_COPY_TITLE}
            command={RICH_COPY_COMMAND}
          />
        )}
      </div>
      <div
        data-testid="preview-scroll"
        data-preview-scroller=""
        ref={previewRef}
        className="page-scrollbar flex-1 overflow-auto"
        style={{ background: colours.pane.background, contain: 'content' }}
      >
        <RenderedDocument className="preview-content p-6" />
      </div>
    </div>
  );
}
