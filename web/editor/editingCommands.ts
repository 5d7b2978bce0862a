// The editing operations as commands of the registry: the toolbar draws buttons for them, the
// editor's context menu lists some, and the key dispatcher runs them for their keys. Each reads
// the current operations when it runs, so the commands are registered once.

import {
  AlertCircle,
  Bold,
  Code,
  Heading1,
  Heading2,
  Heading3,
  Italic,
  Link,
  List,
  ListOrdered,
  Minus,
  Quote,
  Sparkles,
  Square,
  Trash2,
  type LucideIcon,
} from 'lucide-react';
import { useMemo } from 'react';
import { useLatest } from '../workspace/useLatest';
import type { PopupAnchor } from '../ui/menuPosition';
import { useRegisteredCommands, type Command, type CommandKeys } from '../commands/registry';
import {
  COMPLETION_ITEMS,
  INSERT_COMMANDS,
  INSERT_COMPLETION,
  type CompletionItem,
} from './markdownInsertions';

export interface EditingOperations {
  handleInsert(before: string, after?: string): void;
  handleSelectAll(): void;
  handleClearContent(): void;
  /** Opens the completion menu under `anchor`, or under the caret's line without one. */
  openCompletion(anchor?: PopupAnchor): void;
  validateMarkdown(): void;
  insertCompletion(item: CompletionItem): void;
  /** Whether the active tab's text area is on the page. */
  canEdit(): boolean;
}

const INSERT_ICONS: Record<string, LucideIcon> = {
  heading1: Heading1,
  heading2: Heading2,
  heading3: Heading3,
  bold: Bold,
  italic: Italic,
  unorderedList: List,
  orderedList: ListOrdered,
  quote: Quote,
  link: Link,
  codeBlock: Code,
  horizontalRule: Minus,
};

/** Keys of the user's table that insert; they act only in the editor's text area. */
const INSERT_KEYS: Record<string, CommandKeys> = {
  bold: { shortcut: 'bold', scope: 'editor' },
  italic: { shortcut: 'italic', scope: 'editor' },
  link: { shortcut: 'link', scope: 'editor' },
};

export function editingCommands(ops: () => EditingOperations): Command[] {
  const canEdit = () => ops().canEdit();
  const inserts = INSERT_COMMANDS.map<Command>(({ id, label, wording, before, after }) => ({
    id,
    label,
    wording,
    icon: INSERT_ICONS[id],
    keys: INSERT_KEYS[id],
    run: () => ops().handleInsert(before, after),
    isEnabled: canEdit,
  }));
  return [
    {
      id: 'selectAll',
      label: '全选',
      icon: Square,
      // In a text field of a dialog, Ctrl+A stays that field's own.
      keys: { shortcut: 'selectAll', scope: 'editor' },
      run: () => ops().handleSelectAll(),
      isEnabled: canEdit,
    },
    ...inserts,
    {
      id: 'clearContent',
      label: '清空内容',
      icon: Trash2,
      run: () => ops().handleClearContent(),
      isEnabled: canEdit,
    },
    {
      id: 'smartCompletion',
      label: '智能补全',
      icon: Sparkles,
      run: (invocation) => ops().openCompletion(invocation?.anchor),
      isEnabled: canEdit,
    },
    { id: 'syntaxCheck', label: '语法检查', icon: AlertCircle, run: () => ops().validateMarkdown() },
    {
      id: INSERT_COMPLETION,
      label: '插入补全项',
      run: ({ subject } = {}) => {
        const item = COMPLETION_ITEMS.find((entry) => entry.label === subject);
        if (item) ops().insertCompletion(item);
      },
      isEnabled: canEdit,
    },
  ];
}

/** Registers the editing commands for the life of the page. */
export function useEditingCommands(ops: EditingOperations): void {
  const current = useLatest(ops);
  useRegisteredCommands(useMemo(() => editingCommands(() => current.current), [current]));
}
