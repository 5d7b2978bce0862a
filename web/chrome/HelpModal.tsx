import { HelpCircle } from 'lucide-react';
import type { ReactNode } from 'react';
import type { ShortcutAction, ShortcutTable } from '../workspace/settingsSchema';
import { ModalFrame } from '../ui/ModalFrame';
import { displayCombo, effectiveCombo, useKeyTableNames } from '../commands/commandText';

export interface HelpModalProps {
  darkMode: boolean;
  shortcuts: ShortcutTable;
  onClose(): void;
}

/** The keys the cheat sheet lists, named by their commands. */
const KEY_ENTRIES: readonly ShortcutAction[] = [
  'save',
  'undo',
  'redo',
  'selectAll',
  'bold',
  'italic',
  'link',
  'help',
];

const MOUSE_ACTIONS = [
  ['标签栏右键', '：打开快捷菜单（新建/打开/保存/关闭）'],
  ['编辑区右键', '：全选、清空、复制 HTML 代码'],
  ['拖拽 .md 文件到窗口', '：快速打开文件'],
] as const;

const TIPS = [
  ['多标签页', '：可以同时编辑多个文档，点击标签切换，关闭时自动检测未保存内容'],
  ['实时预览', '：右侧实时显示渲染效果，方便查看最终排版'],
  ['暗色模式', '：点击工具栏的调色板图标（主题），可选亮色、暗色或跟随系统'],
  ['表情符号', '：点击表情按钮插入各种 emoji，让文档更生动'],
  ['导出 HTML', '：可以将 Markdown 导出为独立的 HTML 文件，方便分享和发布'],
  ['代码高亮', '：代码块支持多种编程语言的语法高亮，便于阅读技术文档'],
] as const;

const FENCE = '```';

function Section({ title, border, children }: { title: string; border: string; children: ReactNode }) {
  return (
    <section>
      <h3 className={`text-base font-semibold pb-2 mb-3 border-b ${border}`}>{title}</h3>
      {children}
    </section>
  );
}

/** Bulleted lines of a bold lead and its text. */
function LeadList({ entries }: { entries: readonly (readonly [string, string])[] }) {
  return (
    <ul className="text-sm space-y-1">
      {entries.map(([lead, text]) => (
        <li key={lead}>
          • <strong>{lead}</strong>
          {text}
        </li>
      ))}
    </ul>
  );
}

function SyntaxCard({ title, card, children }: { title: string; card: string; children: ReactNode }) {
  return (
    <div className={`p-3 rounded-lg ${card}`}>
      <div className="font-medium mb-1">{title}</div>
      <div className="font-mono text-sm text-yellow-600 whitespace-pre">{children}</div>
    </div>
  );
}

export function HelpModal({ darkMode, shortcuts, onClose }: HelpModalProps) {
  const border = darkMode ? 'border-gray-700' : 'border-gray-200';
  const card = darkMode ? 'bg-gray-900' : 'bg-gray-50';
  const keyBox = darkMode ? 'bg-gray-700 border-gray-600' : 'bg-gray-100 border-gray-300';
  const inlineCode = darkMode ? 'bg-gray-700' : 'bg-gray-200';
  const keyName = useKeyTableNames('help');

  return (
    <ModalFrame
      darkMode={darkMode}
      shade={{ light: 50, dark: 60 }}
      zIndex={9999}
      maxWidth={768}
      onDismiss={onClose}
      header={{ icon: <HelpCircle size={20} className="text-blue-500" />, title: '帮助文档' }}
      testId="help"
      panelClassName="flex flex-col max-h-[85vh]"
    >
      <div className="p-6 space-y-6 overflow-y-auto" style={{ maxHeight: 'calc(85vh - 70px)' }}>
        <Section title="📖 软件简介" border={border}>
          <p className="text-sm leading-relaxed">
            这是一个功能强大的
            Quillmere，支持实时预览、多标签页、语法高亮、图片插入、主题切换等功能。适合编写技术文档、博客文章、笔记等各种场景。
          </p>
        </Section>
        <Section title="⚡ 快捷键" border={border}>
          <div className="grid grid-cols-2 gap-2 text-sm">
            {KEY_ENTRIES.map((action) => (
              <div key={action} className="flex items-center gap-3">
                <kbd className={`px-2 py-0.5 rounded border font-mono text-xs ${keyBox}`}>
                  {displayCombo(effectiveCombo(shortcuts, action))}
                </kbd>
                <span>{keyName(action)}</span>
              </div>
            ))}
          </div>
        </Section>
        <Section title="🖱️ 鼠标操作" border={border}>
          <LeadList entries={MOUSE_ACTIONS} />
        </Section>
        <Section title="📝 Markdown 语法速查" border={border}>
          <div className="grid grid-cols-1 md:grid-cols-2 gap-3">
            <SyntaxCard title="标题" card={card}>
              {'# 一级标题\n## 二级标题\n### 三级标题'}
            </SyntaxCard>
            <SyntaxCard title="文本格式" card={card}>
              <div>
                **粗体** → <strong>粗体</strong>
              </div>
              <div>
                *斜体* → <em>斜体</em>
              </div>
              <div>
                `行内代码` → <code className={`px-1 rounded ${inlineCode}`}>代码</code>
              </div>
            </SyntaxCard>
            <SyntaxCard title="列表" card={card}>
              {'- 无序列表项\n1. 有序列表项\n- [ ] 待办事项'}
            </SyntaxCard>
            <SyntaxCard title="链接与图片" card={card}>
              {'[链接文字](https://example.com)\n![图片描述](图片地址)'}
            </SyntaxCard>
            <SyntaxCard title="引用与分隔线" card={card}>
              {'> 引用文本\n--- (分隔线)'}
            </SyntaxCard>
            <SyntaxCard title="代码块" card={card}>
              {`${FENCE}javascript\nfunction hello() {\n  console.log('Hello')\n}\n${FENCE}`}
            </SyntaxCard>
            <SyntaxCard title="表格" card={card}>
              {'| 列1 | 列2 | 列3 |\n| --- | --- | --- |\n| A | B | C |\n| D | E | F |'}
            </SyntaxCard>
          </div>
        </Section>
        <Section title="🖼️ 图片功能" border={border}>
          <p className="text-sm mb-2">
            点击工具栏中的图片按钮，选择本地图片即可插入。图片将以 base64 格式嵌入文档。
          </p>
          <ul className="text-sm space-y-1">
            <li>• 图片插入后会在编辑区显示为可编辑的图片卡片</li>
            <li>• 点击图片卡片上的编辑按钮可替换图片</li>
            <li>• 点击删除按钮可移除图片</li>
          </ul>
        </Section>
        <Section title="💡 使用技巧" border={border}>
          <LeadList entries={TIPS} />
        </Section>
      </div>
    </ModalFrame>
  );
}
