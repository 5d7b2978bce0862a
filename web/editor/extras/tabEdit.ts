// Writing an asynchronous result into one tab by id, as one undo step, only while the tab is open,
// editable and still holds the text the result was computed from.

import { applyEdit, type DocumentTab } from '../../workspace/documentTab';

export const EDIT_REFUSED_TOASTS = {
  gone: '文档已关闭，修改未应用',
  readOnly: '文档为只读，修改未应用',
  changed: '文档已被修改，修改未应用',
} as const;

export type EditRefusal = keyof typeof EDIT_REFUSED_TOASTS;

export function editTabById(
  tabs: readonly DocumentTab[],
  tabId: number,
  expectedText: string,
  newText: string,
): { tabs: readonly DocumentTab[]; refusal: EditRefusal | null } {
  const tab = tabs.find((candidate) => candidate.id === tabId);
  const refusal: EditRefusal | null = !tab
    ? 'gone'
    : tab.readOnly
      ? 'readOnly'
      : tab.content !== expectedText
        ? 'changed'
        : null;
  if (refusal || newText === expectedText) return { tabs, refusal };
  return { tabs: tabs.map((t) => (t.id === tabId ? applyEdit(t, newText) : t)), refusal: null };
}
