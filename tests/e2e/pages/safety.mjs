// Page objects for the safety nets: the stored draft, the tab bar's unsaved marks, the favourites
// panel, and ending the program the hard way.
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;
const DRAFT_KEY = 'quillmere-autosave-latest';

export function safety(app) {
  return {
    /** The stored draft as the page reads it, or null. */
    draft: () => app.script('return JSON.parse(localStorage.getItem(arguments[0]) ?? "null");', DRAFT_KEY),
    async waitForDraft(content) {
      return waitFor(
        async () => (await this.draft())?.content === content && (await this.draft()),
        `the draft "${content}"`,
        { timeout: 20000 },
      );
    },
    tabLabels: () =>
      app.script(
        'return [...document.querySelectorAll(\'[data-testid="tab"] [data-testid="tab-label"]\')].map((e) => e.textContent);',
      ),
    unsavedTabs: () =>
      app.script(
        'return [...document.querySelectorAll(\'[data-testid="tab"]\')].filter((t) => t.querySelector(\'[data-testid="tab-unsaved"]\')).map((t) => t.querySelector(\'[data-testid="tab-label"]\').textContent);',
      ),
    async clickTab(index) {
      await app.find(`${byTestId('tab')}:nth-child(${index + 1})`).click();
    },
    async newTab() {
      await app.find(byTestId('tab-new')).click();
    },
    async showFavorites() {
      if (!(await app.exists(byTestId('sidebar')))) await app.find(byTestId('toolbar-sidebar')).click();
      await app.find(byTestId('sidebar-tab-favorites')).click();
    },
    async addFavorite() {
      await app.find(byTestId('sidebar-toggleFavorite')).click();
    },
    async openFavorite(index) {
      const entries = await app.driver.findElements({ css: byTestId('favorite-open-entry') });
      await entries[index].click();
    },
  };
}

/** The program started for this launch's home (the driver starts it through env(1)). */
export function programPid(home) {
  const binary = process.env.QUILLMERE_BINARY;
  const pids = readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return (
          readlinkSync(`/proc/${pid}/exe`) === binary &&
          readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home.HOME}`)
        );
      } catch {
        return false;
      }
    });
  if (pids.length !== 1) throw new Error(`expected one program for ${home.HOME}, found ${pids.length}`);
  return Number(pids[0]);
}
