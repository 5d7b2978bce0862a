import { sliceContext } from '../workspace/sliceContext';
import type { ChromeSlice } from './useChromeSlice';
import type { DialogsSlice } from './useDialogsSlice';

/** The window's menus, sidebar and dialogs. */
export type ChromeContextValue = ChromeSlice & DialogsSlice;

export const ChromeContext = sliceContext<ChromeContextValue>();
