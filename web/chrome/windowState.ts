// The window's chrome shows and drives every subsystem: the toolbar, the sidebar and the overlays
// read the state of all of them, so they see it as one object. Nothing below chrome/ reads it.
import { EditorContext } from '../editor/editorContext';
import { ExportContext } from '../export/exportContext';
import { FilesContext } from '../files/filesContext';
import { PreviewContext } from '../preview/previewSlice';
import { UpdaterContext } from '../updater/updaterContext';
import {
  FocusModeContext,
  ResizeContext,
  SettingsContext,
  TabsContext,
  ToastContext,
} from '../workspace/workspaceContexts';
import { ChromeContext } from './chromeContext';

export function useWindowState() {
  return {
    ...TabsContext.use(),
    ...SettingsContext.use(),
    ...ResizeContext.use(),
    ...FocusModeContext.use(),
    ...ToastContext.use(),
    ...PreviewContext.use(),
    ...EditorContext.use(),
    ...FilesContext.use(),
    ...ChromeContext.use(),
    ...UpdaterContext.use(),
    ...ExportContext.use(),
  };
}

export type WindowState = ReturnType<typeof useWindowState>;
