import { CheckCircle, Type } from 'lucide-react';
import { useState, type ChangeEvent } from 'react';
import {
  DEFAULT_EDITOR_FONT,
  DEFAULT_EDITOR_FONT_SIZE,
  DEFAULT_HIGHLIGHT_THEME,
  HIGHLIGHT_THEMES,
  SHORTCUT_ACTIONS,
  type ShortcutAction,
  type ShortcutTable,
} from '../workspace/settingsSchema';
import { EDITOR_FONTS, EDITOR_FONT_SIZE_RANGE } from './fontChoices';
import { ModalFrame } from '../ui/ModalFrame';
import { readShortcutField } from './shortcutText';
import { commandHoldingCombo } from '../commands/keyConflicts';
import { useKeyTableNames } from '../commands/commandText';

export interface SettingsModalProps {
  darkMode: boolean;
  version: string;
  highlightTheme: string;
  shortcuts: ShortcutTable;
  editorFont: string;
  editorFontSize: number;
  changeHighlightTheme(id: string): void;
  updateShortcut(action: ShortcutAction, combo: string): void;
  resetShortcuts(): void;
  setEditorFont(font: string): void;
  setEditorFontSize(size: number): void;
  updateFontSettings(font: string, size: number): void;
  onClose(): void;
}

/**
 * One shortcut field. The field shows what the user typed; only a usable combination (or an empty
 * field, which falls back to the default) reaches the table, so a half-typed or bare key never
 * takes effect, and neither does a combination another command already answers to.
 */
function ShortcutField(props: {
  action: ShortcutAction;
  label: string;
  stored: string;
  darkMode: boolean;
  /** The name of the command that already has `combo`, or null. */
  takenBy(action: ShortcutAction, combo: string): string | null;
  onApply(action: ShortcutAction, combo: string): void;
}) {
  const [text, setText] = useState(props.stored);
  // Decided when typed: the table it was checked against may change while the text stays.
  const [taken, setTaken] = useState<string | null>(null);
  const malformed = readShortcutField(text).kind === 'invalid';
  const invalid = malformed || taken !== null;
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const typed = event.target.value;
    setText(typed);
    const field = readShortcutField(typed);
    const holder = field.kind === 'valid' ? props.takenBy(props.action, field.combo) : null;
    setTaken(holder);
    if (holder !== null) return;
    if (field.kind === 'valid') props.onApply(props.action, field.combo);
    else if (field.kind === 'empty') props.onApply(props.action, '');
  };
  const colours = props.darkMode ? 'bg-gray-700 text-gray-100' : 'bg-white text-gray-900';
  const border = invalid ? 'border-red-500' : props.darkMode ? 'border-gray-600' : 'border-gray-300';
  return (
    <label className="flex items-center justify-between gap-3 text-sm">
      <span>{props.label}</span>
      <span className="flex flex-col items-end">
        <input
          type="text"
          data-testid={`shortcut-${props.action}`}
          className={`w-32 px-2 py-1 rounded border font-mono text-xs ${colours} ${border}`}
          spellCheck={false}
          placeholder="ctrl+s"
          value={text}
          aria-invalid={invalid}
          onChange={onChange}
        />
        {invalid && (
          <span className="text-xs text-red-500 mt-0.5">
            {malformed ? '需含 Ctrl 或 Alt，或为功能键，未生效' : `已被「${taken}」使用，未生效`}
          </span>
        )}
      </span>
    </label>
  );
}

export function SettingsModal(props: SettingsModalProps) {
  const { darkMode, editorFont, editorFontSize } = props;
  // Bumped by the shortcut reset, so every field starts again from the restored table; otherwise
  // a field keeps what is typed in it (remounting it on each stored change would lose the focus).
  const [shortcutGeneration, setShortcutGeneration] = useState(0);
  const resetShortcuts = () => {
    props.resetShortcuts();
    setShortcutGeneration((generation) => generation + 1);
  };
  const keyName = useKeyTableNames('settings');
  const takenBy = (action: ShortcutAction, combo: string) => {
    const holder = commandHoldingCombo(action, combo, props.shortcuts);
    return holder?.label ?? null;
  };
  const border = darkMode ? 'border-gray-700' : 'border-gray-200';
  const field = darkMode
    ? 'bg-gray-700 border-gray-600 text-gray-100'
    : 'bg-white border-gray-300 text-gray-900';
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  const muted = darkMode ? 'text-gray-400' : 'text-gray-500';
  const selectClass = `w-full px-3 py-2 rounded border text-sm ${field}`;
  const heading = 'block text-sm font-medium mb-2';
  const onSize = (event: ChangeEvent<HTMLInputElement>) =>
    props.setEditorFontSize(parseInt(event.target.value, 10));

  return (
    <ModalFrame
      darkMode={darkMode}
      shade={{ light: 50, dark: 60 }}
      zIndex={9999}
      maxWidth={512}
      onDismiss={props.onClose}
      header={{ icon: <Type size={20} className="text-purple-500" />, title: '编辑器设置' }}
      testId="settings"
      backdropClassName="settings-modal"
    >
      <div className="p-4 space-y-4 overflow-y-auto" style={{ maxHeight: '70vh' }}>
        <div>
          <span className={heading}>代码高亮主题</span>
          <select
            data-testid="settings-highlight"
            className={selectClass}
            value={props.highlightTheme || DEFAULT_HIGHLIGHT_THEME}
            onChange={(event) => props.changeHighlightTheme(event.target.value)}
          >
            {HIGHLIGHT_THEMES.map(({ id, label }) => (
              <option key={id} value={id}>
                {label}
              </option>
            ))}
          </select>
        </div>
        <div>
          <div className="flex items-center justify-between mb-2">
            <span className="text-sm font-medium">快捷键</span>
            <button
              type="button"
              className={`px-2 py-0.5 rounded text-xs border ${border} ${hover}`}
              onClick={resetShortcuts}
            >
              恢复默认
            </button>
          </div>
          <div className="space-y-2">
            {SHORTCUT_ACTIONS.map(([action]) => (
              <ShortcutField
                key={`${action}:${shortcutGeneration}`}
                action={action}
                label={keyName(action)}
                stored={props.shortcuts[action] ?? ''}
                darkMode={darkMode}
                takenBy={takenBy}
                onApply={props.updateShortcut}
              />
            ))}
          </div>
          <p className={`mt-2 text-xs ${muted}`}>格式示例：ctrl+s、ctrl+shift+z、f1（修改后立即生效）</p>
        </div>
        <div>
          <span className={heading}>字体系列</span>
          <select
            data-testid="settings-font"
            className={selectClass}
            value={editorFont}
            onChange={(event) => props.setEditorFont(event.target.value)}
          >
            {EDITOR_FONTS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </div>
        <div>
          <span className={heading}>
            字体大小: <b className="text-purple-500">{editorFontSize}px</b>
          </span>
          <input
            type="range"
            data-testid="settings-font-size"
            className="w-full"
            min={EDITOR_FONT_SIZE_RANGE.min}
            max={EDITOR_FONT_SIZE_RANGE.max}
            step={1}
            value={editorFontSize}
            onChange={onSize}
          />
          <div className={`flex justify-between text-xs ${muted}`}>
            <span>10px</span>
            <span>19px</span>
            <span>28px</span>
          </div>
        </div>
        <div className={`p-3 rounded border ${border}`}>
          <div className={`text-xs mb-1 ${muted}`}>预览效果</div>
          <div style={{ fontFamily: editorFont, fontSize: editorFontSize, lineHeight: 1.6 }}>
            Hello World! 你好，世界！这是编辑器的字体预览。
          </div>
        </div>
        <div className={`text-xs ${muted}`}>
          Quillmere {props.version && <span className="font-medium">v{props.version}</span>}
        </div>
      </div>
      <div className={`flex items-center justify-between px-5 py-3 border-t ${border}`}>
        <button
          type="button"
          className={`px-3 py-2 rounded text-sm ${hover}`}
          onClick={() => props.updateFontSettings(DEFAULT_EDITOR_FONT, DEFAULT_EDITOR_FONT_SIZE)}
        >
          恢复默认
        </button>
        <div className="flex gap-2">
          <button type="button" className={`px-4 py-2 rounded text-sm ${hover}`} onClick={props.onClose}>
            取消
          </button>
          <button
            type="button"
            data-testid="settings-save"
            className="flex items-center gap-1 px-4 py-2 rounded text-sm bg-purple-600 hover:bg-purple-700 text-white"
            onClick={() => {
              props.updateFontSettings(editorFont, editorFontSize);
              props.onClose();
            }}
          >
            <CheckCircle size={16} />
            保存设置
          </button>
        </div>
      </div>
    </ModalFrame>
  );
}
