import { Fragment, memo, useMemo, useRef, type Dispatch, type MouseEvent, type SetStateAction } from 'react';
import { ChevronDown, Minimize2 } from 'lucide-react';
import type { ToolbarConfig, ToolbarItem } from '../workspace/settingsSchema';
import { runCommand, useCommand } from '../commands/registry';
import { commandTooltip } from '../commands/commandText';
import { chromeColours } from './chromeColours';
import { CommandMenuList, groupIds, useRegisteredIds, type CommandMenuGroups } from './CommandMenuList';
import type { MenuPosition, PopupAnchor } from '../ui/menuPosition';
import { ToolbarButton, buttonClasses, type ActiveTint } from './ToolbarButton';
import { toolbarItemCommand } from './toolbarItems';

/** The id of the command that opens the recent-files list. */
export const RECENT_FILES_COMMAND = 'recentFiles';

// The groups of command buttons between the file menus and the About button, in toolbar order.
// The file menus lead the first group; the view group ends with the About button.
const EDIT_GROUPS: readonly (readonly ToolbarItem[])[] = [
  ['undo', 'redo', 'find', 'selectAll'],
  ['heading1', 'heading2', 'heading3'],
  ['fontSettings', 'bold', 'italic'],
  ['unorderedList', 'orderedList', 'quote', 'link'],
  ['codeBlock', 'formatCode', 'horizontalRule', 'image', 'emoji'],
];

const VIEW_GROUP: readonly ToolbarItem[] = [
  'readingMode',
  'theme',
  'smartCompletion',
  'syntaxCheck',
  'preview',
  'sidebar',
  'focusMode',
  'help',
];

const SAVE_MENU: CommandMenuGroups = [
  [{ commandId: 'save' }],
  [{ commandId: 'exportHtml' }, { commandId: 'exportPdf' }, { commandId: 'exportPng' }],
  [{ commandId: 'copyHtml' }, { commandId: 'print' }],
];

function openMenuGroups(recentCount: number): CommandMenuGroups {
  return [
    [{ commandId: 'openFileDialog' }, { commandId: 'openFolder' }],
    [{ commandId: RECENT_FILES_COMMAND, suffix: recentCount > 0 ? ` (${recentCount})` : '' }],
  ];
}

const OPEN_MENU_IDS = groupIds(openMenuGroups(0));
const SAVE_MENU_IDS = groupIds(SAVE_MENU);

export interface ToolbarProps {
  darkMode: boolean;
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

function Separator({ darkMode }: { darkMode: boolean }) {
  return (
    <div
      data-testid="toolbar-separator"
      className={`shrink-0 w-px h-8 mx-1 ${chromeColours(darkMode).separator}`}
    />
  );
}

interface FileMenuProps {
  kind: 'open' | 'save';
  commandId: string;
  open: boolean;
  darkMode: boolean;
  groups: CommandMenuGroups;
  onClose: () => void;
}

/** The open or save button's rectangle: a popover chosen from its menu opens where the menu was. */
function anchorOf(element: HTMLElement | null): PopupAnchor {
  const rect = element?.getBoundingClientRect();
  return { left: rect?.left ?? 0, bottom: rect?.bottom ?? 0 };
}

/** The open or save button with its menu directly under it. */
function FileMenu({ kind, commandId, open, darkMode, groups, onClose }: FileMenuProps) {
  const colours = chromeColours(darkMode);
  const wrapper = useRef<HTMLDivElement>(null);
  const command = useCommand(commandId);
  if (!command) return null;
  const { icon: Icon } = command;
  const tooltip = commandTooltip(command);
  return (
    <div ref={wrapper} data-menu className={`${kind}-menu relative shrink-0`}>
      <button
        type="button"
        data-testid={`toolbar-${kind}`}
        data-command={commandId}
        title={tooltip}
        aria-label={tooltip}
        aria-expanded={open}
        className={`${buttonClasses(darkMode, open && 'grey')} gap-0.5`}
        onClick={(event) => {
          event.stopPropagation();
          runCommand(commandId);
        }}
      >
        {Icon && <Icon size={16} />}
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
            hover={colours.hover}
            muted={colours.muted}
            divider={colours.border}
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
  const { darkMode, toolbarConfig: shown, showOpenMenu, showSaveMenu, recentFileCount } = props;
  const { setShowOpenMenu, setShowSaveMenu, setShowToolbarMenu } = props;
  const colours = chromeColours(darkMode);
  const openGroups = useMemo(() => openMenuGroups(recentFileCount), [recentFileCount]);
  const hasOpenItems = useRegisteredIds(OPEN_MENU_IDS) !== '';
  const hasSaveItems = useRegisteredIds(SAVE_MENU_IDS) !== '';

  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    setShowToolbarMenu({ x: event.clientX, y: event.clientY });
  };

  const commandButton = (key: ToolbarItem) => {
    if (!shown[key]) return null;
    return (
      <ToolbarButton
        key={key}
        commandId={toolbarItemCommand(key)}
        icon={key === 'readingMode' && props.readingMode ? Minimize2 : undefined}
        darkMode={darkMode}
        active={activeTint(key, props)}
      />
    );
  };

  const updateAvailable = props.updaterState === 'available';
  const aboutLabel = useCommand('about')?.label ?? '';
  return (
    <div data-testid="toolbar" className={`shrink-0 px-4 py-2 border-b ${colours.band} ${colours.border}`}>
      <div
        data-testid="toolbar-row"
        className="flex flex-wrap items-center gap-1"
        onContextMenu={onContextMenu}
      >
        {commandButton('newFile')}
        {shown.open && hasOpenItems && (
          <FileMenu
            kind="open"
            commandId={toolbarItemCommand('open')}
            open={showOpenMenu}
            darkMode={darkMode}
            groups={openGroups}
            onClose={() => setShowOpenMenu(false)}
          />
        )}
        {shown.save && hasSaveItems && (
          <FileMenu
            kind="save"
            commandId={toolbarItemCommand('save')}
            open={showSaveMenu}
            darkMode={darkMode}
            groups={SAVE_MENU}
            onClose={() => setShowSaveMenu(false)}
          />
        )}
        {EDIT_GROUPS.map((group) => (
          <Fragment key={group[0]}>
            <Separator darkMode={darkMode} />
            {group.map(commandButton)}
          </Fragment>
        ))}
        <Separator darkMode={darkMode} />
        {VIEW_GROUP.map(commandButton)}
        <ToolbarButton
          commandId="about"
          tooltip={updateAvailable ? `${aboutLabel}（发现新版本，可在此更新）` : undefined}
          darkMode={darkMode}
        >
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
