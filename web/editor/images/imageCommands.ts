// Inserting, replacing and deleting pictures. The tab, the line and the line's text are taken
// when the user asks; the file dialog may stay open for minutes, during which the user may type,
// switch tabs or close the tab, so the result is placed against the tab's text of that later
// moment and written by tab id.

import { READ_ONLY_TOAST, type DocumentAccess } from '../extras/documentAccess';
import { IMAGE_READ_FAILED_TOAST, refusePicture, type PictureFile } from './imageFile';
import { buildImageLine, deleteImageLine, insertLineAfter, replaceImageLine } from './imageLine';

export const IMAGE_LINE_GONE_TOAST = '图片所在行已改变，未替换';
export const IMAGE_TAB_CLOSED_TOAST = '文档已关闭，图片未插入';

/** The commands a picture card runs, naming its picture by the line it stands on. */
export const REPLACE_IMAGE = 'replaceImage';
export const DELETE_IMAGE = 'deleteImage';

export interface PictureSource {
  /** The chosen picture, or null when the dialog was cancelled. */
  choose(): Promise<PictureFile | null>;
  read(file: PictureFile): Promise<string>;
}

type Placement = (currentText: string, line: string) => string | null;

async function placeChosenPicture(
  access: DocumentAccess,
  source: PictureSource,
  tabId: number,
  place: Placement,
): Promise<boolean> {
  const file = await source.choose();
  if (!file) return false;
  const refusal = refusePicture(file);
  if (refusal) {
    access.showToast(refusal);
    return false;
  }
  let dataUrl: string;
  try {
    dataUrl = await source.read(file);
  } catch (error) {
    console.error(IMAGE_READ_FAILED_TOAST, error);
    access.showToast(IMAGE_READ_FAILED_TOAST);
    return false;
  }
  const current = access.tabText(tabId);
  if (current === undefined) {
    access.showToast(IMAGE_TAB_CLOSED_TOAST);
    return false;
  }
  const next = place(current, buildImageLine(file.name, dataUrl));
  if (next === null) {
    access.showToast(IMAGE_LINE_GONE_TOAST);
    return false;
  }
  return access.applyEditToTab(tabId, current, next);
}

function editableActiveTab(access: DocumentAccess): number | null {
  const tabId = access.activeTabId();
  if (tabId === null) return null;
  if (access.tabReadOnly(tabId)) {
    access.showToast(READ_ONLY_TOAST);
    return null;
  }
  return tabId;
}

/** Inserts a chosen picture as a new line after the caret's line of the tab active now. */
export function insertImage(access: DocumentAccess, source: PictureSource): Promise<boolean> {
  const tabId = editableActiveTab(access);
  if (tabId === null) return Promise.resolve(false);
  const afterLine = access.caretLine();
  return placeChosenPicture(access, source, tabId, (text, line) => insertLineAfter(text, afterLine, line));
}

/** Replaces the picture of image line `index` of the active tab with a chosen one. */
export function replaceImage(access: DocumentAccess, source: PictureSource, index: number): Promise<boolean> {
  const tabId = editableActiveTab(access);
  if (tabId === null) return Promise.resolve(false);
  const expected = (access.tabText(tabId) ?? '').split('\n')[index] ?? '';
  return placeChosenPicture(access, source, tabId, (text, line) =>
    replaceImageLine(text, index, expected, line),
  );
}

/** Removes image line `index` of the active tab. */
export function deleteImage(access: DocumentAccess, index: number): boolean {
  const tabId = editableActiveTab(access);
  if (tabId === null) return false;
  const text = access.tabText(tabId) ?? '';
  const next = deleteImageLine(text, index, text.split('\n')[index] ?? '');
  if (next === null) {
    access.showToast(IMAGE_LINE_GONE_TOAST);
    return false;
  }
  return access.applyEditToTab(tabId, text, next);
}
