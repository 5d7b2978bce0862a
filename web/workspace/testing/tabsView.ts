// What the page's selector hooks would show for a tab store, read at once, for tests that drive
// the tab operations without rendering the components that select from the store.
import { checkTabUnsaved, isHtmlFile } from '../documentTab';
import { activeTabOf, type TabStore } from '../tabStore';

export function tabsView(store: TabStore) {
  const list = store.get();
  const activeTab = activeTabOf(list);
  return {
    tabs: list.tabs,
    activeTab,
    activeTabId: activeTab?.id ?? list.activeTabId,
    anyUnsaved: list.tabs.some(checkTabUnsaved),
    lines: store.linesOf(activeTab?.content ?? ''),
    isHtmlDoc: isHtmlFile(activeTab?.currentFile),
  };
}
