import { Trash2 } from 'lucide-react';
import { useActiveTabName, useIsHtmlDoc } from '../workspace/tabStore';
import { CopyButton } from '../ui/CopyButton';
import { runCommand, runCommandForOutcome, useCommand } from '../commands/registry';
import { SettingsContext } from '../workspace/workspaceContexts';
import { useCopyFlag } from '../ui/useCopyFlag';

function headerColours(darkMode: boolean): string {
  return darkMode ? 'bg-gray-800 border-gray-700 text-gray-100' : 'bg-gray-50 border-gray-200 text-gray-900';
}

const copyMarkdown = () => runCommandForOutcome('copyMarkdown');

export function EditorHeader() {
  const { darkMode } = SettingsContext.use();
  const isHtmlDoc = useIsHtmlDoc();
  const [sourceCopied, copySource] = useCopyFlag(copyMarkdown);
  const clear = useCommand('clearContent');
  const fileName = useActiveTabName();
  const copyTitle = isHtmlDoc ? '复制 HTML 源码' : '复制 Markdown 源码';
  return (
    <div
      data-testid="editor-header"
      className={`flex items-center gap-2 px-4 py-2 border-b text-sm shrink-0 ${headerColours(darkMode)}`}
    >
      <span className="font-medium shrink-0">编辑</span>
      <span data-testid="editor-file-name" className="text-gray-500 truncate min-w-0 flex-1">
        {fileName}
      </span>
      <CopyButton
        onClick={copySource}
        copied={sourceCopied}
        darkMode={darkMode}
        title={copyTitle}
        command="copyMarkdown"
      />
      <button
        type="button"
        data-command="clearContent"
        title={clear?.label}
        className="p-1 rounded text-red-500 hover:bg-red-500/10"
        onClick={() => runCommand('clearContent')}
      >
        <Trash2 size={14} />
      </button>
    </div>
  );
}
