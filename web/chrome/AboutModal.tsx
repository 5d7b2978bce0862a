import { FileText, History, Info } from 'lucide-react';
import { ChromeContext } from './chromeContext';
import * as colours from '../ui/colours';
import { ModalFrame } from '../ui/ModalFrame';
import { UpdateBox } from '../updater/UpdateBox';

export const CHANGE_LOG: { version: string; lines: string[] } = {
  version: 'v1.0.0',
  lines: [
    '新增：HTML 文件打开与沙箱预览（脚本隔离，安全渲染）',
    '新增：关于对话框、设置中显示版本号',
    '新增：双击文件 / 命令行 / 拖拽打开任意路径文档',
    '安全：XSS 净化加固、CSP 策略收紧、打印与导出沙箱隔离',
    '修复：保存并关闭丢失内容、滚动同步失效、大纲跳转错位',
    '修复：插入格式忽略选区、图片占位编辑、自动保存误报',
    '修复：拖拽重复打开、版本历史截断、只读标签可被修改',
    '性能：撤销栈上限、Markdown 缓存优化、窗口移动防抖',
  ],
};

const DESCRIPTION =
  'Quillmere 是一款基于桌面网页视图应用外壳构建的跨平台 Markdown 桌面编辑器。' +
  '支持实时预览、代码高亮、多标签页、 HTML 沙箱预览、收藏与版本历史、一键导出 HTML / PDF / 图片，本地数据存储，隐私安全。';

/** "版本 " and the version, or a dash when the version could not be read. */
export function versionLabel(version: string): string {
  return `版本 ${version || '—'}`;
}

export function AboutModal({ version }: { version: string }) {
  const { setShowAbout } = ChromeContext.use();
  const close = () => setShowAbout(false);
  const border = colours.divider;
  const muted = colours.softText;

  return (
    <ModalFrame
      zIndex={9999}
      maxWidth={512}
      onDismiss={close}
      header={{ icon: <Info size={20} className="text-blue-500" />, title: '关于 Quillmere' }}
      testId="about"
    >
      <div className="p-5 space-y-4 overflow-y-auto" style={{ maxHeight: '60vh' }}>
        <div className="flex items-center gap-4">
          <div className={`w-12 h-12 rounded-lg flex items-center justify-center ${colours.about.tile}`}>
            <FileText size={24} className="text-blue-500" />
          </div>
          <div>
            <div className="text-xl font-bold">Quillmere</div>
            <div className={`text-sm ${muted}`} data-testid="about-version">
              {versionLabel(version)}
            </div>
          </div>
        </div>
        <p className={`text-sm leading-relaxed ${muted}`}>{DESCRIPTION}</p>
        <div className={`rounded-lg border p-3 ${border}`}>
          <UpdateBox currentVersion={version} />
        </div>
        <div>
          <div className="flex items-center gap-2 mb-2 font-medium">
            <History size={16} className="text-purple-500" />
            更新记录
          </div>
          <div className={`rounded-lg border p-3 ${border}`}>
            <div className="font-semibold mb-1">{CHANGE_LOG.version}</div>
            <ul className={`list-disc pl-5 text-sm space-y-1 ${muted}`}>
              {CHANGE_LOG.lines.map((line) => (
                <li key={line}>{line}</li>
              ))}
            </ul>
          </div>
        </div>
      </div>
      <div className={`flex justify-end px-5 py-3 border-t ${border}`}>
        <button
          type="button"
          className="px-4 py-2 rounded-lg text-sm font-medium bg-blue-500 hover:bg-blue-600 text-white"
          onClick={close}
        >
          关闭
        </button>
      </div>
    </ModalFrame>
  );
}
