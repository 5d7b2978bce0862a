// The snippets in the sidebar: each one's name and language, editable in place and stored at
// once, a short preview of its code, and buttons to insert it at the caret or delete it.

import { memo } from 'react';
import { CornerDownLeft, Trash2 } from 'lucide-react';
import { commandBinding } from '../../commands/registry';
import { DELETE_SNIPPET, INSERT_SNIPPET, type CodeSnippet } from './codeSnippets';

export interface SnippetsPanelProps {
  codeSnippets: readonly CodeSnippet[];
  updateCodeSnippet: (id: number, changes: Partial<Omit<CodeSnippet, 'id'>>) => void;
  darkMode: boolean;
}

export const SnippetsPanel = memo(function SnippetsPanel(props: SnippetsPanelProps) {
  const { codeSnippets, updateCodeSnippet, darkMode } = props;
  const field = `w-full px-2 py-1 text-xs rounded border outline-none ${
    darkMode ? 'bg-gray-900 border-gray-600' : 'bg-white border-gray-300'
  }`;
  const card = `p-2 rounded border space-y-1 ${darkMode ? 'border-gray-700' : 'border-gray-200'}`;
  if (codeSnippets.length === 0) {
    return (
      <div className="py-6 text-center text-sm text-gray-400">
        <div>暂无代码片段</div>
        <div className="text-xs mt-1">点击上方按钮新建，或直接用内置示例</div>
      </div>
    );
  }
  return (
    <div className="space-y-2 mt-2">
      {codeSnippets.map((snippet) => (
        <div key={snippet.id} data-testid="snippet" className={card}>
          <input
            className={field}
            spellCheck={false}
            placeholder="片段名称"
            value={snippet.name}
            onChange={(e) => updateCodeSnippet(snippet.id, { name: e.target.value })}
          />
          <input
            className={field}
            spellCheck={false}
            placeholder="语言，如 javascript"
            value={snippet.language}
            onChange={(e) => updateCodeSnippet(snippet.id, { language: e.target.value })}
          />
          <pre
            className="text-xs whitespace-pre-wrap overflow-hidden text-gray-500"
            style={{ maxHeight: 80 }}
          >
            {snippet.code.slice(0, 200)}
          </pre>
          <div className="flex gap-2">
            <button
              type="button"
              title="在光标处插入该片段"
              className="flex items-center gap-1 text-xs text-blue-500"
              {...commandBinding(INSERT_SNIPPET, snippet.id)}
            >
              <CornerDownLeft size={12} />
              插入
            </button>
            <button
              type="button"
              title="删除该片段"
              className="flex items-center gap-1 text-xs text-red-500"
              {...commandBinding(DELETE_SNIPPET, snippet.id)}
            >
              <Trash2 size={12} />
              删除
            </button>
          </div>
        </div>
      ))}
    </div>
  );
});
