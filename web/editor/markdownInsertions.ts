// The editing operations as pure functions of the editor's state: the real text and the
// selection of the text area (display offsets, image lines folded). They return the new real text
// and the caret, or false where they do not apply, and leave the writing to the caller.

import type { CommandWording } from '../commands/registry';
import { insertAround } from './insertAround';

export interface EditorState {
  /** The document's real text. */
  real: string;
  /** What the text area shows: the real text with image lines folded. */
  display: string;
  /** The selection, display offsets. */
  start: number;
  end: number;
}

export interface EditResult {
  text: string;
  /** The caret after the edit, a display offset of the new text. */
  caret: number;
}

/**
 * Puts `before` and `after` around the selection, on the real text: marks typed with the caret
 * inside a fold text go to the start of its image line, at its end to the end of the line. The
 * caret goes after everything inserted.
 */
export function wrapSelection(state: EditorState, before: string, after = ''): EditResult {
  return insertAround(state.display, state.start, state.end, state.real, before, after);
}

/** The 0-based line of the selection's start. */
export function caretLine(display: string, selectionStart: number): number {
  let line = 0;
  for (let at = display.indexOf('\n'); at >= 0 && at < selectionStart; at = display.indexOf('\n', at + 1)) {
    line++;
  }
  return line;
}

const FENCE = '```';

/** The insertion commands of the toolbar and the keys: marks put around the selection. */
export interface InsertCommand {
  id: string;
  label: string;
  wording?: CommandWording;
  before: string;
  after: string;
}

export const INSERT_COMMANDS: readonly InsertCommand[] = [
  { id: 'heading1', label: '一级标题', before: '# ', after: '' },
  { id: 'heading2', label: '二级标题', before: '## ', after: '' },
  { id: 'heading3', label: '三级标题', before: '### ', after: '' },
  { id: 'bold', label: '粗体', wording: { help: '加粗' }, before: '**', after: '**' },
  { id: 'italic', label: '斜体', before: '*', after: '*' },
  { id: 'unorderedList', label: '无序列表', before: '- ', after: '' },
  { id: 'orderedList', label: '有序列表', before: '1. ', after: '' },
  { id: 'quote', label: '引用', before: '> ', after: '' },
  { id: 'link', label: '链接', wording: { keyTable: '插入链接' }, before: '[', after: '](url)' },
  { id: 'codeBlock', label: '代码块', before: `${FENCE}\n`, after: `\n${FENCE}` },
  { id: 'horizontalRule', label: '水平分割线', wording: { hint: ' (---)' }, before: '\n---\n', after: '' },
];

export type CompletionType = 'heading' | 'format' | 'link' | 'image' | 'list' | 'quote' | 'code' | 'hr';

export interface CompletionItem {
  type: CompletionType;
  label: string;
  insert: string;
  insertEnd?: string;
}

/** The command that inserts the completion item its invocation names by label. */
export const INSERT_COMPLETION = 'insertCompletion';

export const COMPLETION_ITEMS: readonly CompletionItem[] = [
  { type: 'heading', label: '# 一级标题', insert: '# ' },
  { type: 'heading', label: '## 二级标题', insert: '## ' },
  { type: 'heading', label: '### 三级标题', insert: '### ' },
  { type: 'format', label: '**粗体**', insert: '**', insertEnd: '**' },
  { type: 'format', label: '*斜体*', insert: '*', insertEnd: '*' },
  { type: 'format', label: '`代码`', insert: '`', insertEnd: '`' },
  { type: 'link', label: '[链接](url)', insert: '[', insertEnd: '](url)' },
  { type: 'image', label: '![图片](url)', insert: '![', insertEnd: '](url)' },
  { type: 'list', label: '- 列表项', insert: '- ' },
  { type: 'list', label: '1. 有序列表', insert: '1. ' },
  { type: 'quote', label: '> 引用', insert: '> ' },
  { type: 'code', label: `${FENCE}代码块`, insert: `${FENCE}\n`, insertEnd: `\n${FENCE}` },
  { type: 'hr', label: '--- 分隔线', insert: '\n---\n' },
];
