// For tests that wire several subsystems by hand: one object with every subsystem's state,
// given to every subsystem's context.
import type { ReactNode } from 'react';
import { ChromeContext, type ChromeContextValue } from '../../chrome/chromeContext';
import { EditorContext, type EditorContextValue } from '../../editor/editorContext';
import { PaneNeighboursContext, type PaneNeighbours } from '../../editor/paneContext';
import { FilesContext, type FilesContextValue } from '../../files/filesContext';
import type { FindSlice } from '../../find/useFind';
import { PreviewContext, type PreviewSlice } from '../../preview/previewSlice';
import { UpdaterContext } from '../../updater/updaterContext';
import { ExportContext } from '../../export/exportContext';
import type { ExportSlice } from '../../export/useExportCommands';
import type { UpdaterSlice } from '../../updater/useUpdaterSlice';
import { oneValueFor, ProvideSlices } from '../../workspace/sliceContext';
import { TabStoreContext } from '../../workspace/tabStore';
import type { FocusModeSlice } from '../../workspace/useFocusMode';
import type { SettingsSlice } from '../../workspace/useSettings';
import type { TabsSlice } from '../../workspace/useTabs';
import type { ToastSlice } from '../../workspace/useToast';
import {
  FocusModeContext,
  ResizeContext,
  SettingsContext,
  TabsContext,
  ToastContext,
  type ResizeDrags,
} from '../../workspace/workspaceContexts';

export type PageState = TabsSlice &
  ResizeDrags &
  SettingsSlice &
  FocusModeSlice &
  ToastSlice &
  PreviewSlice &
  EditorContextValue &
  PaneNeighbours &
  FilesContextValue &
  ChromeContextValue &
  UpdaterSlice &
  ExportSlice &
  FindSlice;

const EVERY_CONTEXT = [
  TabStoreContext,
  TabsContext,
  SettingsContext,
  ResizeContext,
  FocusModeContext,
  ToastContext,
  PreviewContext,
  EditorContext,
  PaneNeighboursContext,
  FilesContext,
  ChromeContext,
  UpdaterContext,
  ExportContext,
];

export function PageContexts({ value, children }: { value: PageState; children: ReactNode }) {
  return <ProvideSlices values={oneValueFor(EVERY_CONTEXT, value)}>{children}</ProvideSlices>;
}
