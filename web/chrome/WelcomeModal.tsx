import { BookOpen, FileText, Keyboard, Sparkles } from 'lucide-react';
import type { ReactNode } from 'react';
import type { ShortcutAction, ShortcutTable } from '../workspace/settingsSchema';
import { ModalFrame } from '../ui/ModalFrame';
import { displayCombo, effectiveCombo, useKeyTableNames } from '../commands/commandText';

export interface WelcomeModalProps {
  darkMode: boolean;
  shortcuts: ShortcutTable;
  /** "开始使用" and the backdrop: both dismiss for good. */
  onDismiss(): void;
  onShowHelp(): void;
}

const QUICK_START = [
  ['✍️ 开始写作：', '在左侧编辑区输入内容，右侧会实时预览'],
  ['📑 大纲导航：', '点击工具栏的「侧边栏」按钮，可在侧边栏查看文档大纲'],
  ['💾 自动保存：', '内容会自动保存，避免意外丢失'],
] as const;

/** The short list of keys; undo and redo share a row. */
const KEY_ROWS: readonly (readonly ShortcutAction[])[] = [
  ['save'],
  ['undo', 'redo'],
  ['bold'],
  ['italic'],
  ['link'],
  ['help'],
];

/** The key rows, named by their commands and shown with the keys the page acts on now. */
function keyRows(shortcuts: ShortcutTable, name: (action: ShortcutAction) => string): [string, string][] {
  const keys = (action: ShortcutAction) => displayCombo(effectiveCombo(shortcuts, action), ' + ');
  return KEY_ROWS.map((row) => [row.map(name).join('/'), row.map(keys).join(' / ')]);
}

function Section({ icon, title, children }: { icon: ReactNode; title: string; children: ReactNode }) {
  return (
    <section>
      <h3 className="flex items-center gap-2 text-base font-semibold mb-3">
        {icon}
        {title}
      </h3>
      {children}
    </section>
  );
}

export function WelcomeModal({ darkMode, shortcuts, onDismiss, onShowHelp }: WelcomeModalProps) {
  const card = darkMode ? 'bg-gray-700' : 'bg-gray-100';
  const keyBox = darkMode ? 'bg-gray-700 border-gray-600' : 'bg-gray-100 border-gray-300';
  const header = darkMode ? 'from-blue-800 to-purple-800' : 'from-blue-500 to-purple-600';
  const footer = darkMode ? 'bg-gray-900 border-gray-700' : 'bg-gray-50 border-gray-200';
  const plainButton = darkMode ? 'hover:bg-gray-700 text-gray-200' : 'hover:bg-gray-200 text-gray-700';
  const rows = keyRows(shortcuts, useKeyTableNames('welcome'));

  return (
    <ModalFrame
      darkMode={darkMode}
      shade={{ light: 60, dark: 70 }}
      zIndex={9999}
      maxWidth={672}
      onDismiss={onDismiss}
      testId="welcome"
      panelClassName="overflow-hidden flex flex-col max-h-[90vh]"
    >
      <div className={`px-8 py-6 bg-gradient-to-r ${header} text-white`}>
        <h2 className="flex items-center gap-3 text-2xl font-bold">
          <Sparkles size={28} />
          欢迎使用 Quillmere
        </h2>
        <p className="mt-2 text-sm opacity-90">一款简洁高效的 Markdown 写作工具</p>
      </div>
      <div className="p-6 space-y-5 overflow-y-auto" style={{ maxHeight: 'calc(90vh - 200px)' }}>
        <Section icon={<FileText size={20} className="text-blue-500" />} title="快速开始">
          <div className="grid grid-cols-1 gap-2">
            {QUICK_START.map(([lead, text]) => (
              <div key={lead} className={`p-3 rounded-lg text-sm ${card}`}>
                <span className="font-bold">{lead}</span>
                {text}
              </div>
            ))}
          </div>
        </Section>
        <Section icon={<Keyboard size={20} className="text-green-500" />} title="常用快捷键">
          <div className="grid grid-cols-2 gap-x-6 gap-y-2 text-sm">
            {rows.map(([label, keys]) => (
              <div key={label} className="flex items-center justify-between">
                <span>{label}</span>
                <kbd className={`px-2 py-0.5 rounded border font-mono text-xs ${keyBox}`}>{keys}</kbd>
              </div>
            ))}
          </div>
        </Section>
        <Section icon={<BookOpen size={20} className="text-purple-500" />} title="Markdown 语法示例">
          <div className="font-mono text-sm space-y-1">
            <div>
              <span className="text-blue-500"># 一级标题</span> /{' '}
              <span className="text-blue-500">## 二级标题</span>
            </div>
            <div>
              <span className="text-orange-500">**粗体**</span> /{' '}
              <span className="text-orange-500">*斜体*</span> /{' '}
              <span className="text-green-600">[链接](url)</span>
            </div>
            <div>
              <span className="text-purple-500">- 无序列表</span> /{' '}
              <span className="text-purple-500">1. 有序列表</span>
            </div>
            <div>
              <span className="text-gray-500">&gt; 引用</span> /{' '}
              <span className="text-pink-500">`行内代码`</span>
            </div>
          </div>
        </Section>
      </div>
      <div className={`flex items-center justify-between px-6 py-4 border-t ${footer}`}>
        <button type="button" className={`px-4 py-2 rounded-lg text-sm ${plainButton}`} onClick={onShowHelp}>
          查看详细帮助
        </button>
        <button
          type="button"
          data-testid="welcome-start"
          className="px-5 py-2 rounded-lg text-sm font-medium text-white bg-gradient-to-r from-blue-500 to-purple-600 hover:opacity-90"
          onClick={onDismiss}
        >
          开始使用
        </button>
      </div>
    </ModalFrame>
  );
}
