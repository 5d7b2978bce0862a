import { describe, expect, it } from 'vitest';
import { foldText, isImageLine, parseImage } from '../imageRef';
import { MemoryWorkspace } from '../extras/testing/memoryWorkspace';
import { READ_ONLY_TOAST } from '../extras/documentAccess';
import {
  deleteImage,
  IMAGE_LINE_GONE_TOAST,
  IMAGE_TAB_CLOSED_TOAST,
  insertImage,
  replaceImage,
  type PictureSource,
} from './imageCommands';
import { IMAGE_SIZE_LIMIT_BYTES, IMAGE_TOO_LARGE_TOAST, type PictureFile } from './imageFile';
import { buildImageLine, insertLineAfter, locateImageLine } from './imageLine';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

describe('image line', () => {
  it.each([
    ['cat.png', 'cat.png'],
    ['a]b.png', 'a)b.png'],
    ['[draft] plan.png', '(draft) plan.png'],
    ['two\nlines.png', 'two lines.png'],
    ['crlf\r\nname.png', 'crlf name.png'],
    ['ends\\', 'ends\\\\'],
    ['', ''],
  ])('a file named %j makes one image line that keeps its picture', (name, alt) => {
    const line = buildImageLine(name, PNG);
    expect(line.split('\n')).toHaveLength(1);
    expect(parseImage(line)).toEqual({ alt, url: PNG });
  });

  it.each([
    [0, 'a\nIMG\nb'],
    [1, 'a\nb\nIMG'],
    [7, 'a\nb\nIMG'],
    [-3, 'a\nIMG\nb'],
  ])('after line %i of "a","b"', (index, expected) => {
    expect(insertLineAfter('a\nb', index, 'IMG')).toBe(expected);
  });

  it('finds a moved image line again, the nearest of equal ones, and never a non-image line', () => {
    const img = '![x](y.png)';
    expect(locateImageLine(['a', img, 'b'], 1, img)).toBe(1);
    expect(locateImageLine(['new', 'a', img, 'b'], 1, img)).toBe(2);
    expect(locateImageLine([img, 'a', 'b', 'c', img], 3, img)).toBe(4);
    expect(locateImageLine(['a', 'b'], 1, img)).toBe(-1);
    expect(locateImageLine(['a', 'b'], 1, 'b')).toBe(-1);
  });
});

/** A file dialog the test answers later, as the user would. */
function dialog() {
  let answer: (file: PictureFile | null) => void = () => {};
  const source: PictureSource = {
    choose: () => new Promise((resolve) => (answer = resolve)),
    read: async () => PNG,
  };
  return {
    source,
    pick: (name: string, size = 12) => answer({ name, size, type: 'image/png' }),
    cancel: () => answer(null),
  };
}

describe('image commands', () => {
  it('inserts after the caret line of the tab it started in, also when another tab is active by then', async () => {
    const ws = new MemoryWorkspace();
    const first = ws.open('a\nb');
    const { source, pick } = dialog();
    const done = insertImage(ws, source);
    const other = ws.open('other');
    pick('p.png');
    expect(await done).toBe(true);
    expect(ws.tab(first).content).toBe(`a\n![p.png](${PNG})\nb`);
    expect(ws.tab(first).history).toHaveLength(2);
    expect(ws.tab(other).content).toBe('other');
    expect(ws.activeTabId()).toBe(other);
  });

  it('keeps what was typed while the dialog was open', async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('a\nb');
    ws.selection = { start: 3, end: 3 };
    const { source, pick } = dialog();
    const done = insertImage(ws, source);
    ws.type('a\nb\ntyped');
    pick('p.png');
    await done;
    expect(ws.tab(id).content).toBe(`a\nb\n![p.png](${PNG})\ntyped`);
  });

  it('refuses a picture over the limit with a message and changes nothing', async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('a');
    const { source, pick } = dialog();
    const done = insertImage(ws, source);
    pick('huge.png', IMAGE_SIZE_LIMIT_BYTES + 1);
    expect(await done).toBe(false);
    expect(ws.toasts).toEqual([IMAGE_TOO_LARGE_TOAST]);
    expect(ws.tab(id).history).toHaveLength(1);
  });

  it("replaces the card's image line where it stands now, or gives up when it is gone", async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('top\n![old](o.png)\nend');
    let d = dialog();
    let done = replaceImage(ws, d.source, 1);
    ws.type('inserted above\ntop\n![old](o.png)\nend');
    d.pick('new.png');
    await done;
    expect(ws.tab(id).content).toBe(`inserted above\ntop\n![new.png](${PNG})\nend`);

    d = dialog();
    done = replaceImage(ws, d.source, 2);
    ws.type('inserted above\ntop\nend');
    d.pick('other.png');
    expect(await done).toBe(false);
    expect(ws.tab(id).content).toBe('inserted above\ntop\nend');
    expect(ws.toasts).toEqual([IMAGE_LINE_GONE_TOAST]);
  });

  it('a cancelled dialog or a closed tab leaves every text alone', async () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('a');
    const cancelled = dialog();
    const first = insertImage(ws, cancelled.source);
    cancelled.cancel();
    expect(await first).toBe(false);
    expect(ws.toasts).toEqual([]);
    expect(ws.tab(id).history).toHaveLength(1);

    const gone = dialog();
    const second = insertImage(ws, gone.source);
    const other = ws.open('b');
    ws.close(id);
    gone.pick('p.png');
    expect(await second).toBe(false);
    expect(ws.toasts).toEqual([IMAGE_TAB_CLOSED_TOAST]);
    expect(ws.tab(other).content).toBe('b');
  });

  it('deletes only an image line, and nothing in a read-only tab', () => {
    const ws = new MemoryWorkspace();
    const id = ws.open('a\n![x](y.png)\nb');
    expect(deleteImage(ws, 0)).toBe(false);
    expect(deleteImage(ws, 1)).toBe(true);
    expect(ws.tab(id).content).toBe('a\nb');

    const locked = ws.open('![x](y.png)', true);
    expect(deleteImage(ws, 0)).toBe(false);
    expect(ws.tab(locked).content).toBe('![x](y.png)');
    expect(ws.toasts).toEqual([IMAGE_LINE_GONE_TOAST, READ_ONLY_TOAST]);
  });

  it('fold text of an inserted picture shows the cleaned file name', () => {
    const line = buildImageLine('a]b', PNG);
    expect(isImageLine(line)).toBe(true);
    expect(foldText(line)).toBe('[图片: a)b]');
  });
});
