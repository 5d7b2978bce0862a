// The page's one shared state object. Its type is the intersection of the slices that each page
// subsystem's hook returns, so a key missing from App's value, or misspelt, fails to compile.
import { createContext, useContext } from 'react';
import type { SettingsSlice } from './useSettings';
import type { TabsSlice } from './useTabs';
import type { FocusModeSlice } from './useFocusMode';
import type { ToastSlice } from './useToast';
import type { PreviewSlice } from '../preview/previewSlice';
import type { EditorSlice } from '../editor/useEditorSlice';
import type { EditorExtrasSlice } from '../editor/extras/useEditorExtras';
import type { FilesSlice } from '../files/useFilesSlice';
import type { SafetySlice } from '../files/useSafetySlice';
import type { ChromeSlice } from '../chrome/useChromeSlice';
import type { DialogsSlice } from '../chrome/useDialogsSlice';
import type { EditingSlice } from '../editor/useEditing';
import type { FindSlice } from '../find/useFind';
import type { UpdaterSlice } from '../updater/useUpdaterSlice';
import type { ExportSlice } from '../export/useExportCommands';

/** The two width drags; App builds them over the settings' width setters. */
export interface ResizeDrags {
  startResizeSidebar: (event: { preventDefault(): void }) => void;
  startResizeEditor: (event: { preventDefault(): void }) => void;
}

export type AppContextValue = TabsSlice &
  ResizeDrags &
  SettingsSlice &
  FocusModeSlice &
  ToastSlice &
  PreviewSlice &
  EditorSlice &
  EditorExtrasSlice &
  FilesSlice &
  SafetySlice &
  ChromeSlice &
  DialogsSlice &
  UpdaterSlice &
  EditingSlice &
  FindSlice &
  ExportSlice;

// Outside App the context is an empty object; every component that reads it lives below App.
export const AppContext = createContext<AppContextValue>({} as AppContextValue);

export function useAppContext(): AppContextValue {
  return useContext(AppContext);
}

/**
 * One value of the user's settings (or any slow-changing view flag of the context). The context
 * changes only when such a value does, never on a keystroke; the text of the tabs is read through
 * the hooks of web/core/tabStore.ts instead.
 */
export function useSettingsValue<T>(select: (context: AppContextValue) => T): T {
  return select(useContext(AppContext));
}
