// Find and replace as commands of the registry: the page keys open and close the bar, the toolbar
// opens it, and the bar's own buttons step through the matches, replace and switch the options
// through the same entries, so a button and its key can never do different things.
import { ChevronDown, ChevronUp, Replace, ReplaceAll, Search, X } from 'lucide-react';
import type { Command } from '../commands/registry';
import type { FindController } from './findController';

export function findCommands(controller: FindController): Command[] {
  const state = () => controller.store.get();
  const isOpen = () => state().findOpen;
  const whileOpen = (run: () => unknown): Pick<Command, 'run' | 'isEnabled'> => ({ run, isEnabled: isOpen });
  return [
    {
      id: 'find',
      label: '查找替换',
      icon: Search,
      keys: { shortcut: 'find' },
      // The toolbar's one find button also stands for the replace key.
      wording: { tooltipKeys: ['find', 'replace'], keyTable: '查找' },
      run: () => controller.openFind(false),
    },
    {
      id: 'replace',
      label: '替换',
      icon: Replace,
      keys: { shortcut: 'replace' },
      wording: { keyTable: '查找并替换' },
      run: () => controller.openFind(true),
    },
    {
      id: 'closeFind',
      label: '关闭查找',
      icon: X,
      keys: { combo: 'escape' },
      wording: { tooltip: '关闭（Esc）' },
      ...whileOpen(() => controller.closeFind()),
    },
    // Enter and Shift+Enter step only in the bar's fields, so they are the fields' keys, not the page's.
    {
      id: 'findNext',
      label: '下一个',
      icon: ChevronDown,
      wording: { hint: '（Enter）' },
      ...whileOpen(() => controller.findNext()),
    },
    {
      id: 'findPrev',
      label: '上一个',
      icon: ChevronUp,
      wording: { hint: '（Shift+Enter）' },
      ...whileOpen(() => controller.findPrev()),
    },
    {
      id: 'replaceCurrent',
      label: '替换当前命中',
      icon: Replace,
      ...whileOpen(() => controller.replaceCurrent()),
    },
    {
      id: 'replaceAll',
      label: '替换全部命中',
      icon: ReplaceAll,
      ...whileOpen(() => controller.replaceAll()),
    },
    {
      id: 'findCaseSensitive',
      label: '区分大小写',
      ...whileOpen(() => controller.setCaseSensitive(!state().caseSensitive)),
    },
    { id: 'findRegex', label: '正则表达式', ...whileOpen(() => controller.setUseRegex(!state().useRegex)) },
    {
      id: 'findShowReplace',
      label: '展开替换行',
      ...whileOpen(() => controller.setShowReplace(!state().showReplace)),
    },
  ];
}
