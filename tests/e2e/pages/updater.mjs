// Page object of the update box in the About dialog.
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;

export function updateBox(app) {
  return {
    /**
     * Opens the About dialog. Until the toolbar draws its About button, there is no control on the
     * page that opens it, so this sets the dialog's open flag through the page's shared state,
     * found on the React fiber of the page root.
     */
    async openAbout() {
      await app.script(`
        const root = document.querySelector('[data-testid="app-shell"]');
        const key = Object.keys(root).find((k) => k.startsWith('__reactFiber$'));
        for (let fiber = root[key]; fiber; fiber = fiber.return) {
          const value = fiber.memoizedProps && fiber.memoizedProps.value;
          if (value && typeof value.setShowAbout === 'function') return value.setShowAbout(true);
        }
        throw new Error('no page state with setShowAbout');`);
      await waitFor(() => app.exists(byTestId('update-box')), 'the About dialog with its update box');
    },
    status: () => app.find(byTestId('update-status')).getText(),
    notes: () => app.find(byTestId('update-notes')).getText(),
    install: () => app.find(byTestId('update-install')).click(),
    toast: async () => ((await app.exists(byTestId('toast'))) ? app.find(byTestId('toast')).getText() : null),
  };
}
