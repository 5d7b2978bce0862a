import { BookOpen, Pencil } from 'lucide-react';
import type { CSSProperties } from 'react';
import { divider, muted, pageBackground } from '../ui/colours';
import { CopyButton } from '../ui/CopyButton';
import { tabDisplayName, useActiveTabFile } from '../workspace/tabStore';
import { RenderedDocument } from './RenderedDocument';
import { RICH_COPY_COMMAND, type RichCopySlot } from './richCopy';
import { commandBinding } from '../commands/registry';

export const UNTITLED_DOCUMENT = '未命名文档';
export const READING_COPY_TITLE = '复制阅读内容为富文本（所见即所得）';

/** `readOnly`: the view of a read-only tab; `readingMode`: the full-pane reading mode. */
export type ReadingViewForm = 'readOnly' | 'readingMode';

const COLUMN_STYLE: CSSProperties = {
  maxWidth: 768,
  padding: 24,
  fontFamily: '-apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif',
  lineHeight: 1.8,
};

const HEADER_STYLE: CSSProperties = { fontSize: 14, paddingBottom: 8, marginBottom: 16 };

const BUTTON_CLASS = 'flex items-center gap-1 px-2 py-1 rounded hover:bg-gray-500/10';

/** The rendered document alone, in a centred reading column. */
export function ReadingView({
  form,
  richCopied = false,
  onCopyRich,
}: { form: ReadingViewForm } & RichCopySlot) {
  const file = useActiveTabFile();
  const name = file ? tabDisplayName({ currentFile: file }) : UNTITLED_DOCUMENT;
  const readOnlyForm = form === 'readOnly';
  const title = readOnlyForm ? `阅读模式 · ${name}` : `阅读模式 - ${name}`;

  return (
    <div
      data-testid="reading-view"
      data-preview-scroller=""
      className={`flex-1 min-w-0 overflow-auto ${pageBackground}`}
    >
      <div className="mx-auto" style={COLUMN_STYLE}>
        <div
          className={`flex items-center justify-between border-b ${muted} ${divider}`}
          style={HEADER_STYLE}
        >
          <span data-testid="reading-view-title" className="flex items-center gap-2">
            {readOnlyForm && <BookOpen size={16} />}
            {title}
          </span>
          <span className="flex items-center gap-2">
            {onCopyRich && (
              <CopyButton
                onClick={onCopyRich}
                copied={richCopied}
                title={READING_COPY_TITLE}
                command={RICH_COPY_COMMAND}
              />
            )}
            {readOnlyForm ? (
              <button
                data-testid="start-editing"
                className={BUTTON_CLASS}
                {...commandBinding('toggleReadOnly')}
              >
                <Pencil size={14} />
                开始编辑
              </button>
            ) : (
              <button
                data-testid="exit-reading-mode"
                className={BUTTON_CLASS}
                {...commandBinding('readingMode')}
              >
                退出阅读模式
              </button>
            )}
          </span>
        </div>
        <div className="preview-content">
          <RenderedDocument className="preview-content" />
        </div>
      </div>
    </div>
  );
}
