// Page objects for documents in and out: the active document as the editor shows it, the save
// key, the unsaved-changes question, the window's close, and the system file dialogs (GTK windows
// of the program, driven with xdotool since they are not part of the page).
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { Key } from 'selenium-webdriver';
import { waitFor } from '../app.mjs';

const run = promisify(execFile);

const folders = [];

/** A temporary folder with the given files ({name: text or Buffer}); returns name -> full path. */
export function documentsFolder(files) {
  const dir = mkdtempSync(join(tmpdir(), 'quillmere-docs-'));
  folders.push(dir);
  const paths = { dir };
  for (const [name, body] of Object.entries(files)) {
    paths[name] = join(dir, name);
    writeFileSync(paths[name], body);
  }
  return paths;
}

/** Removes every folder made by `documentsFolder`. */
export function removeDocumentsFolders() {
  for (const dir of folders.splice(0)) rmSync(dir, { recursive: true, force: true });
}

export const readText = (path) => readFileSync(path, 'utf8');

export function documents(app) {
  const area = () => app.find('[data-testid="editor-textarea"]');
  return {
    /** The active tab's text in the editor. */
    text: () =>
      app.script('return document.querySelector(\'[data-testid="editor-textarea"]\')?.value ?? null'),
    /** The name the editor header shows for the active tab. */
    fileName: () =>
      app.script('return document.querySelector(\'[data-testid="editor-file-name"]\')?.textContent ?? null'),
    async waitForDocument(name, text) {
      await waitFor(
        async () => (await this.fileName()) === name && (await this.text()) === text,
        `the document ${name} to be shown`,
      );
    },
    async typeAtEnd(text) {
      const element = await area();
      await element.click();
      await element.sendKeys(Key.chord(Key.CONTROL, Key.END));
      // Line breaks go in as Enter presses, the way a user types them.
      await element.sendKeys(
        ...text.split('\n').flatMap((line, i) => (i === 0 ? [line] : [Key.ENTER, line])),
      );
    },
    async pressSave() {
      await (await area()).sendKeys(Key.chord(Key.CONTROL, 's'));
    },
    toast: () => app.script('return document.querySelector(\'[data-testid="toast"]\')?.textContent ?? null'),
    async waitForToast(text) {
      await waitFor(async () => (await this.toast()) === text, `the toast "${text}"`);
    },
    /** Hands paths to the page exactly as the window's file drop does. */
    dropPaths: (paths) =>
      app.script('window.__quillmereBridge.deliver("window:file-drop", { paths: arguments[0] });', paths),
  };
}

export function closeQuestion(app) {
  // An answer that closes the window ends the session before the click is acknowledged, so the
  // click's own result says nothing; the caller checks whether the program is still running.
  const clickClosing = (css) =>
    app
      .find(css)
      .then((button) => button.click())
      .catch(() => undefined);
  return {
    shown: () => app.exists('[data-testid="close-confirm"]'),
    text: () => app.find('[data-testid="close-confirm-text"]').getText(),
    cancel: () => app.find('[data-testid="close-confirm-cancel"]').click(),
    discard: () => clickClosing('[data-testid="close-confirm-discard"]'),
    save: () => clickClosing('[data-testid="close-confirm-save"]'),
  };
}

/** The question a save asks when another program changed the file since it was read. */
export function diskChangedQuestion(app) {
  return {
    shown: () => app.exists('[data-testid="disk-changed"]'),
    text: () => app.find('[data-testid="disk-changed-text"]').getText(),
    overwrite: () => app.find('[data-testid="disk-changed-overwrite"]').click(),
    saveAs: () => app.find('[data-testid="disk-changed-save-as"]').click(),
    cancel: () => app.find('[data-testid="disk-changed-cancel"]').click(),
  };
}

/** Asks the window to close, as the user's close button does. */
export function requestClose(app) {
  return app.script('window.close();');
}

/** Whether the program still answers; false once its window is gone. */
export async function isRunning(app) {
  try {
    await app.script('return 1;');
    return true;
  } catch {
    return false;
  }
}

/** The system file dialog: waits for its window, focuses it and answers with a path or Escape. */
export const fileDialog = {
  async find(title) {
    return waitFor(async () => {
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', title]).catch(() => ({
        stdout: '',
      }));
      return stdout.trim().split('\n').filter(Boolean)[0];
    }, `the dialog "${title}"`);
  },
  // Types `path` into the dialog and confirms it, until `answered()` says the program has the
  // answer (by default: the dialog is gone). Under a loaded Xvfb the first keys can reach the
  // dialog before its entry has the focus, and the entry may take Return for its completion
  // first, so the whole entry is retyped a few times before giving up. `location` opens the
  // location entry first (Ctrl+L), as the open dialog needs.
  async answer(title, path, { answered, location = false } = {}) {
    const done = answered ?? (async () => !(await this.isShown(title)));
    for (let attempt = 1; ; attempt++) {
      const id = await this.find(title);
      await run('xdotool', ['windowfocus', '--sync', id]);
      if (location) {
        await run('xdotool', ['key', 'ctrl+l']);
        await new Promise((resolve) => setTimeout(resolve, 300));
      }
      await run('xdotool', ['key', 'ctrl+a']);
      await run('xdotool', ['type', '--delay', '5', path]);
      for (let press = 0; press < 4; press++) {
        // A dialog that took the key may close slowly on a busy machine; a second Return sent
        // meanwhile would land in the editor behind it. So wait for it, and press again only
        // into the dialog itself.
        if (press > 0) {
          if (!(await this.isShown(title))) return;
          const again = await run('xdotool', ['windowfocus', '--sync', id]).then(
            () => true,
            () => false,
          );
          if (!again) return;
        }
        await run('xdotool', ['key', 'Return']).catch(() => undefined);
        for (let waited = 0; waited < 1500; waited += 100) {
          if (await done()) return;
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      }
      if (attempt === 4) throw new Error(`the dialog "${title}" did not take ${path}`);
    }
  },
  async isShown(title) {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', title]).catch(() => ({
      stdout: '',
    }));
    return stdout.trim() !== '';
  },
  async waitGone(title) {
    await waitFor(async () => {
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', title]).catch(() => ({
        stdout: '',
      }));
      return stdout.trim() === '';
    }, `the dialog "${title}" to close`);
  },
  async cancel(title) {
    const id = await this.find(title);
    await run('xdotool', ['windowfocus', '--sync', id]);
    await run('xdotool', ['key', 'Escape']);
  },
};
