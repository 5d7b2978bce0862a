// Page objects for exports and copies: commands started as the save menu starts them, and the X
// clipboard read back with xclip.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export function exportCommands(app) {
  return {
    /** Runs a registered command; false when it is missing or disabled. */
    run: (id) => app.script('return window.__quillmereCommands.run(arguments[0]);', id),
    ids: () => app.script('return window.__quillmereCommands.ids();'),
  };
}

export function copyButtons(app) {
  return {
    source: () => app.find('[data-testid="editor-header"] button[title="复制 Markdown 源码"]').click(),
    richFromPreview: () =>
      app.find('[data-testid="preview-pane"] button[title="复制预览为富文本（所见即所得）"]').click(),
  };
}

/** The X clipboard's content of one type, or null when the selection holds no such type. */
export async function clipboardContent(type = 'UTF8_STRING') {
  try {
    const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard', '-t', type], { timeout: 5000 });
    return stdout;
  } catch {
    return null;
  }
}

/** Width and height of a PNG from its header. */
export function pngSize(bytes) {
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

export const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
