// Page objects for the window's chrome: the toolbar and its menus, the tab bar and its menu, the
// sidebar with the outline, and the status bar.
import { Key } from 'selenium-webdriver';
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;

export function chrome(app) {
  const contextClick = async (css) => {
    await app.driver.actions({ async: true }).contextClick(app.find(css)).perform();
  };
  const texts = (css) =>
    app.script('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);', css);
  return {
    toolbarHas: (id) => app.exists(byTestId(`toolbar-${id}`)),
    async clickToolbar(id) {
      await app.find(byTestId(`toolbar-${id}`)).click();
    },
    async openToolbarMenu() {
      await contextClick(byTestId('toolbar-row'));
      await waitFor(() => app.exists(byTestId('toolbar-menu')), 'the toolbar menu');
    },
    toolbarMenuChecked: (key) =>
      app.script('return document.querySelector(arguments[0]).checked;', byTestId(`toolbar-menu-${key}`)),
    async flipToolbarItem(key) {
      await app.find(byTestId(`toolbar-menu-${key}`)).click();
    },
    /** A press on the editor: outside every menu, so tracked popups close. */
    async pressOutsideMenus() {
      await app.find(byTestId('editor-textarea')).click();
    },
    async chooseFromMenu(menu, commandId) {
      await app.find(byTestId(`toolbar-${menu}`)).click();
      await waitFor(() => app.exists(byTestId(`${menu}-menu`)), `the ${menu} menu`);
      await app.find(byTestId(`menu-${commandId}`)).click();
    },
    tabLabels: () => texts(`${byTestId('tab')} ${byTestId('tab-label')}`),
    activeTabLabel: () =>
      app.script(
        'return document.querySelector(\'[data-testid="tab"][aria-selected="true"] [data-testid="tab-label"]\')?.textContent ?? null;',
      ),
    unsavedTabs: () =>
      app.script(
        'return [...document.querySelectorAll(\'[data-testid="tab"]\')].filter((t) => t.querySelector(\'[data-testid="tab-unsaved"]\')).map((t) => t.querySelector(\'[data-testid="tab-label"]\').textContent);',
      ),
    tabCss: (index) => `${byTestId('tab')}:nth-child(${index + 1})`,
    async clickTab(index) {
      await app.find(this.tabCss(index)).click();
    },
    async closeTabByButton(index) {
      await app.find(`${this.tabCss(index)} ${byTestId('tab-close')}`).click();
    },
    /**
     * Opens the tab menu with a right click on the bar's empty part and chooses an entry. The
     * driver releases a right button as the left one, which the page takes for a click, so a
     * right click on an entry would also select it; a user's right click does not.
     */
    async tabMenu(commandId) {
      const box = await app.script(
        'const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: Math.round(r.right - 12), y: Math.round(r.top + r.height / 2) };',
        byTestId('tab-bar'),
      );
      await app.driver.actions({ async: true }).move({ x: box.x, y: box.y }).contextClick().perform();
      await waitFor(() => app.exists(byTestId('tab-context-menu')), 'the tab menu');
      await app.find(byTestId(`menu-${commandId}`)).click();
    },
    async showOutline() {
      if (!(await app.exists(byTestId('sidebar')))) await this.clickToolbar('sidebar');
      await app.find(byTestId('sidebar-tab-outline')).click();
    },
    outline: () => texts(byTestId('outline-entry')),
    async jumpTo(index) {
      const entries = await app.driver.findElements({ css: byTestId('outline-entry') });
      await entries[index].click();
    },
    statusCounts: () => app.find(byTestId('status-counts')).getText(),
    statusSaved: () => app.find(byTestId('status-saved')).getText(),
    statusTabs: () => app.find(byTestId('status-tabs')).getText(),
    async typeInEditor(text, { replace = false } = {}) {
      const area = app.find(byTestId('editor-textarea'));
      await area.click();
      await area.sendKeys(Key.chord(Key.CONTROL, replace ? 'a' : Key.END));
      await area.sendKeys(...text.split('\n').flatMap((line, i) => (i === 0 ? [line] : [Key.ENTER, line])));
    },
    /** Elements of the chrome whose box runs past the window's right or bottom edge. */
    cutOff: () =>
      app.script(`
        const sel = '[data-testid="toolbar"] button, [data-testid="toolbar-status"], [data-testid="tab-bar"], [data-testid="status-bar"] span, [data-testid="sidebar"] button';
        return [...document.querySelectorAll(sel)]
          .filter((e) => { const r = e.getBoundingClientRect(); return r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5 || r.left < -0.5; })
          .map((e) => e.getAttribute('data-testid') || e.textContent);`),
  };
}
