// Files dropped onto the page. Inside the desktop program the window hands dropped files over by
// path (the bridge's file-drop event), so the page only keeps the browser from navigating to
// them; in a plain browser, document files are read here and opened read-only.

import { isDocFile } from './fileNames';

export interface DragEventLike {
  preventDefault(): void;
  stopPropagation(): void;
  dataTransfer?: { files?: ArrayLike<File> } | null;
}

function readAsText(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result ?? ''));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(file, 'UTF-8');
  });
}

/** Opens every dropped document file once read; other files, and files that fail to read, open nothing. */
export function openDroppedFiles(
  files: ArrayLike<File>,
  open: (text: string, name: string) => void,
): Promise<void> {
  const reads = Array.from(files)
    .filter((file) => isDocFile(file.name))
    .map((file) =>
      readAsText(file).then(
        (text) => open(text, file.name),
        () => undefined,
      ),
    );
  return Promise.all(reads).then(() => undefined);
}

export interface DropEnv {
  isDesktop: boolean;
  setDragOver(over: boolean): void;
  openReadOnly(text: string, name: string): void;
}

export function createDropHandlers(env: DropEnv) {
  const hold = (event: DragEventLike) => {
    event.preventDefault();
    event.stopPropagation();
  };
  return {
    handleDragOver(event: DragEventLike) {
      hold(event);
      env.setDragOver(true);
    },
    handleDragLeave(event: DragEventLike) {
      hold(event);
      env.setDragOver(false);
    },
    handleDrop(event: DragEventLike) {
      hold(event);
      env.setDragOver(false);
      if (env.isDesktop) return;
      const files = event.dataTransfer?.files;
      if (files) void openDroppedFiles(files, env.openReadOnly);
    },
  };
}
