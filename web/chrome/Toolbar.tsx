import { Fragment, memo, useMemo, useRef, type Dispatch, type MouseEvent, type SetStateAction } from 'react';
import {
  AlertCircle,
  Bold,
  ChevronDown,
  Clock,
  Code,
  Copy,
  Download,
  Eye,
  FileText,
  Focus,
  Folder,
  FolderOpen,
  Heading1,
  Heading2,
  Heading3,
  HelpCircle,
  Image,
  Info,
  Italic,
  Layers,
  Link,
  List,
  ListOrdered,
  Maximize2,
  Minimize2,
  Minus,
  Palette,
  Printer,
  Quote,
  Redo,
  Save,
  Search,
  Smile,
  Sparkles,
  Square,
  Type,
  Undo,
  Wand2,
  type LucideIcon,
} from 'lucide-react';
import type { ToolbarConfig, ToolbarItem } from '../workspace/settingsSchema';
import * as colours from '../ui/colours';
import { CommandMenuList, groupIds, useRegisteredIds, type CommandMenuGroups } from './CommandMenuList';
import type { MenuPosition, PopupAnchor } from '../ui/menuPosition';
import { ToolbarButton, buttonClasses, type ActiveTint } from './ToolbarButton';

/** The id of the command that opens the recent-files list. */
export const RECENT_FILES_COMMAND = 'recentFiles';

interface CommandItem {
  key: ToolbarItem;
  tooltip: string;
  icon: LucideIcon;
}

const item = (key: ToolbarItem, tooltip: string, icon: LucideIcon): CommandItem => ({ key, tooltip, icon });

// The groups of command buttons between the file menus and the About button, in toolbar order.
// The file menus lead the first group; the view group ends with the About button.
const EDIT_GROUPS: readonly (readonly CommandItem[])[] = [
  [
    item('undo', '撤销 (Ctrl+Z)', Undo),
    item('redo', '重做 (Ctrl+Shift+Z)', Redo),
    item('find', '查找替换 (Ctrl+F / Ctrl+H)', Search),
    item('selectAll', '全选 (Ctrl+A)', Square),
  ],
  [
    item('heading1', '一级标题', Heading1),
    item('heading2', '二级标题', Heading2),
    item('heading3', '三级标题', Heading3),
  ],
  [
    item('fontSettings', '字体设置', Type),
    item('bold', '粗体 (Ctrl+B)', Bold),
    item('italic', '斜体 (Ctrl+I)', Italic),
  ],
  [
    item('unorderedList', '无序列表', List),
    item('orderedList', '有序列表', ListOrdered),
    item('quote', '引用', Quote),
    item('link', '链接 (Ctrl+K)', Link),
  ],
  [
    item('codeBlock', '代码块', Code),
    item('formatCode', '格式化选中代码（Ctrl 选中代码块后使用）', Wand2),
    item('horizontalRule', '水平分割线 (---)', Minus),
    item('image', '插入图片', Image),
    item('emoji', '表情', Smile),
  ],
];

const VIEW_GROUP: readonly CommandItem[] = [
  item('readingMode', '阅读模式', Maximize2),
  item('theme', '主题', Palette),
  item('smartCompletion', '智能补全', Sparkles),
  item('syntaxCheck', '语法检查', AlertCircle),
  item('preview', '预览面板（长文档可关闭以提升输入流畅度）', Eye),
  item('sidebar', '侧边栏 (收藏/大纲/历史)', Layers),
  item('focusMode', '专注模式（Esc 退出）', Focus),
  item('help', '帮助 (F1)', HelpCircle),
];

const SAVE_MENU: CommandMenuGroups = [
  [{ commandId: 'save', label: '保存文件 (Ctrl+S)', icon: Save }],
  [
    { commandId: 'exportHtml', label: '导出 HTML', icon: FileText },
    { commandId: 'exportPdf', label: '导出 PDF', icon: Download },
    { commandId: 'exportPng', label: '导出为图片', icon: Image },
  ],
  [
    { commandId: 'copyHtml', label: '复制 HTML 代码', icon: Copy },
    { commandId: 'print', label: '打印', icon: Printer },
  ],
];

function openMenuGroups(recentCount: number): CommandMenuGroups {
  return [
    [
      { commandId: 'openFileDialog', label: '打开文件', icon: FileText },
      { commandId: 'openFolder', label: '打开文件夹', icon: Folder },
    ],
    [
      {
        commandId: RECENT_FILES_COMMAND,
        label: recentCount > 0 ? `最近文件 (${recentCount})` : '最近文件',
        icon: Clock,
      },
    ],
  ];
}

const OPEN_MENU_IDS = groupIds(openMenuGroups(0));
const SAVE_MENU_IDS = groupIds(SAVE_MENU);

export interface ToolbarProps {
  toolbarConfig: ToolbarConfig;
  readingMode: boolean;
  showPreview: boolean;
  sidebarOpen: boolean;
  focusMode: boolean;
  anyUnsaved: boolean;
  autoSaveStatus?: string;
  updaterState?: string;
  recentFileCount: number;
  showOpenMenu: boolean;
  showSaveMenu: boolean;
  setShowOpenMenu: Dispatch<SetStateAction<boolean>>;
  setShowSaveMenu: Dispatch<SetStateAction<boolean>>;
  setShowToolbarMenu: Dispatch<SetStateAction<MenuPosition | null>>;
}

function activeTint(key: ToolbarItem, props: ToolbarProps): ActiveTint | false {
  if (key === 'readingMode') return props.readingMode && 'green';
  if (key === 'preview') return props.showPreview && 'blue';
  if (key === 'sidebar') return props.sidebarOpen && 'blue';
  if (key === 'focusMode') return props.focusMode && 'green';
  return false;
}

function Separator() {
  return <div data-testid="toolbar-separator" className={`shrink-0 w-px h-8 mx-1 ${colours.separator}`} />;
}

interface FileMenuProps {
  kind: 'open' | 'save';
  tooltip: string;
  icon: LucideIcon;
  open: boolean;
  groups: CommandMenuGroups;
  onToggle: () => void;
  onClose: () => void;
}

/** The open or save button's rectangle: a popover chosen from its menu opens where the menu was. */
function anchorOf(element: HTMLElement | null): PopupAnchor {
  const rect = element?.getBoundingClientRect();
  return { left: rect?.left ?? 0, bottom: rect?.bottom ?? 0 };
}

/** The open or save button with its menu directly under it. */
function FileMenu({ kind, tooltip, icon: Icon, open, groups, onToggle, onClose }: FileMenuProps) {
  const wrapper = useRef<HTMLDivElement>(null);
  return (
    <div ref={wrapper} data-menu className={`${kind}-menu relative shrink-0`}>
      <button
        type="button"
        data-testid={`toolbar-${kind}`}
        title={tooltip}
        aria-label={tooltip}
        aria-expanded={open}
        className={`${buttonClasses(open && 'grey')} gap-0.5`}
        onClick={(event) => {
          event.stopPropagation();
          onToggle();
        }}
      >
        <Icon size={16} />
        <ChevronDown size={12} />
      </button>
      {open && (
        <div
          data-testid={`${kind}-menu`}
          className={`absolute left-0 top-full mt-1 w-44 py-1 rounded-lg border shadow-lg ${colours.menu}`}
          style={{ zIndex: 50 }}
        >
          <CommandMenuList
            groups={groups}
            hover={colours.bandHover}
            muted={colours.muted}
            divider={colours.divider}
            anchor={() => anchorOf(wrapper.current)}
            onDone={onClose}
          />
        </div>
      )}
    </div>
  );
}

/**
 * The row of buttons at the top of the window. It holds no state: every button is a registered
 * command, drawn while its item is switched on; a right click anywhere on the row opens the
 * customisation menu.
 */
export const Toolbar = memo(function Toolbar(props: ToolbarProps) {
  const { toolbarConfig: shown, showOpenMenu, showSaveMenu, recentFileCount } = props;
  const { setShowOpenMenu, setShowSaveMenu, setShowToolbarMenu } = props;
  const openGroups = useMemo(() => openMenuGroups(recentFileCount), [recentFileCount]);
  const hasOpenItems = useRegisteredIds(OPEN_MENU_IDS) !== '';
  const hasSaveItems = useRegisteredIds(SAVE_MENU_IDS) !== '';

  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    setShowToolbarMenu({ x: event.clientX, y: event.clientY });
  };

  const commandButton = ({ key, tooltip, icon: Icon }: CommandItem) => {
    if (!shown[key]) return null;
    const Shown = key === 'readingMode' && props.readingMode ? Minimize2 : Icon;
    return (
      <ToolbarButton key={key} commandId={key} tooltip={tooltip} active={activeTint(key, props)}>
        <Shown size={16} />
      </ToolbarButton>
    );
  };

  const updateAvailable = props.updaterState === 'available';
  return (
    <div data-testid="toolbar" className={`shrink-0 px-4 py-2 border-b ${colours.band} ${colours.divider}`}>
      <div
        data-testid="toolbar-row"
        className="flex flex-wrap items-center gap-1"
        onContextMenu={onContextMenu}
      >
        {commandButton(item('newFile', '新建文件', FileText))}
        {shown.open && hasOpenItems && (
          <FileMenu
            kind="open"
            tooltip="打开"
            icon={FolderOpen}
            open={showOpenMenu}
            groups={openGroups}
            onToggle={() => {
              setShowOpenMenu((open) => !open);
              setShowSaveMenu(false);
            }}
            onClose={() => setShowOpenMenu(false)}
          />
        )}
        {shown.save && hasSaveItems && (
          <FileMenu
            kind="save"
            tooltip="保存和导出"
            icon={Save}
            open={showSaveMenu}
            groups={SAVE_MENU}
            onToggle={() => {
              setShowSaveMenu((open) => !open);
              setShowOpenMenu(false);
            }}
            onClose={() => setShowSaveMenu(false)}
          />
        )}
        {EDIT_GROUPS.map((group) => (
          <Fragment key={group[0].key}>
            <Separator />
            {group.map(commandButton)}
          </Fragment>
        ))}
        <Separator />
        {VIEW_GROUP.map(commandButton)}
        <ToolbarButton
          commandId="about"
          tooltip={updateAvailable ? '关于（发现新版本，可在此更新）' : '关于'}
        >
          <Info size={16} />
          {updateAvailable && (
            <span
              data-testid="update-dot"
              className="absolute top-0.5 right-0.5 w-1.5 h-1.5 rounded-full bg-green-500"
            />
          )}
        </ToolbarButton>
        <div data-testid="toolbar-status" className="ml-auto shrink-0 flex items-center gap-2">
          {props.anyUnsaved && (
            <span className="font-bold text-yellow-500" title="有未保存的更改">
              *
            </span>
          )}
          {props.autoSaveStatus && <span className="text-xs text-green-500">{props.autoSaveStatus}</span>}
        </div>
      </div>
    </div>
  );
});
