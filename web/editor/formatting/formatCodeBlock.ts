// Formatting the selected code. The formatter loads and runs asynchronously; meanwhile the user
// may type or switch tabs, so the result is written by the id of the tab it came from and only
// while that tab still holds the text that was formatted (otherwise it is dropped with a toast).

import type { DocumentAccess } from '../extras/documentAccess';
import { basicReindent, indentResult, planFormat } from './formatPlan';
import type { FormatCode } from './prettierLoader';

export const NOTHING_SELECTED_TOAST = '请先选中要格式化的代码';
export const FORMATTED_TOAST = '代码已格式化';
export const REINDENTED_TOAST = '已完成基础缩进（该语言未能精确解析）';

/** Resolves true when a result was written to the tab. */
export async function formatCodeBlock(
  access: DocumentAccess,
  loadFormatter: () => Promise<FormatCode>,
): Promise<boolean> {
  const tabId = access.activeTabId();
  const selection = access.editorSelection();
  if (tabId === null || !selection) return false;
  const text = access.tabText(tabId);
  if (text === undefined) return false;
  const plan = planFormat(selection.value, selection.start, selection.end, text);
  if (!plan) {
    access.showToast(NOTHING_SELECTED_TOAST);
    return false;
  }
  let replacement: string;
  let toast: string;
  try {
    const format = await loadFormatter();
    replacement = indentResult(await format(plan.selected, plan.parser), plan.indent);
    toast = FORMATTED_TOAST;
  } catch (error) {
    console.warn('prettier 格式化失败，改用基础缩进:', error instanceof Error ? error.message : error);
    replacement = basicReindent(plan.selected);
    toast = REINDENTED_TOAST;
  }
  if (!access.applyEditToTab(tabId, text, plan.before + replacement + plan.after)) return false;
  access.showToast(toast);
  return true;
}
