// The editing area beside the sidebar. It shows the active tab in one of three views: the
// rendered document alone in reading mode, the reading view of a read-only tab, or the split of
// the editor column and, while the preview is shown, the preview column.

import type { CSSProperties, ReactNode } from 'react';
import { useActiveTabReadOnly } from '../workspace/tabStore';
import { PreviewPane } from '../preview/PreviewPane';
import { ReadingView } from '../preview/ReadingView';
import { RICH_COPY_COMMAND } from '../preview/richCopy';
import { EditorHeader } from './EditorHeader';
import { EditorSurface } from './EditorSurface';
import type { MarkedRangeSource } from './markedRange';
import { choosePaneView } from './paneView';
import { editor as editorColours } from '../ui/colours';
import { useCopyFlag } from '../ui/useCopyFlag';
import { runCommandForOutcome, useCommand } from '../commands/registry';
import { PreviewContext } from '../preview/previewSlice';
import { ResizeContext, SettingsContext } from '../workspace/workspaceContexts';

const SPLIT_HANDLE_CLASS = `shrink-0 cursor-col-resize hover:bg-blue-500 ${editorColours.splitHandle}`;

function editorColumnStyle(showPreview: boolean, editorWidth: number): CSSProperties {
  return showPreview ? { flex: `0 0 ${editorWidth}%` } : { flex: '1 1 0%' };
}

export interface EditorPaneProps {
  /** Drawn between the editor's header and its text; the find subsystem's bar, given by the page. */
  findBar?: ReactNode;
  /** The range the editor marks while that bar's field has the focus: its current match. */
  markedRange?: MarkedRangeSource;
}

const copyRichText = () => runCommandForOutcome(RICH_COPY_COMMAND);

export function EditorPane({ findBar, markedRange }: EditorPaneProps) {
  const { editorWidth } = SettingsContext.use();
  const { showPreview, readingMode } = PreviewContext.use();
  const { startResizeEditor } = ResizeContext.use();
  const richCopyOffered = useCommand(RICH_COPY_COMMAND) !== undefined;
  const view = choosePaneView(readingMode, useActiveTabReadOnly());
  // The pane owns the rich-copy flag, so the badge survives a change between its views.
  const [richCopied, copyRich] = useCopyFlag(copyRichText);
  // Without the exports' rich copy among the commands, the views show no copy button.
  const richCopy = { richCopied, onCopyRich: richCopyOffered ? copyRich : undefined };
  if (view !== 'split') {
    return (
      <div data-testid="editor-pane" className="flex flex-1 min-w-0 min-h-0 h-full">
        <ReadingView form={view} {...richCopy} />
      </div>
    );
  }
  return (
    <div data-testid="editor-pane" className="editor-preview-container flex flex-1 min-w-0 min-h-0 h-full">
      <div
        data-testid="editor-column"
        className="flex flex-col min-w-0 min-h-0"
        style={editorColumnStyle(showPreview, editorWidth)}
      >
        <EditorHeader />
        {findBar}
        <EditorSurface markedRange={markedRange} />
      </div>
      {showPreview && (
        <>
          <div
            data-testid="split-handle"
            className={SPLIT_HANDLE_CLASS}
            style={{ width: 4 }}
            onMouseDown={startResizeEditor}
          />
          <PreviewPane {...richCopy} />
        </>
      )}
    </div>
  );
}

export default EditorPane;
