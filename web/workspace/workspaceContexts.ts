import { sliceContext } from './sliceContext';
import type { FocusModeSlice } from './useFocusMode';
import type { SettingsSlice } from './useSettings';
import type { TabsSlice } from './useTabs';
import type { ToastSlice } from './useToast';

/** The two width drags of the window's columns, built by the page over the settings' widths. */
export interface ResizeDrags {
  startResizeSidebar: (event: { preventDefault(): void }) => void;
  startResizeEditor: (event: { preventDefault(): void }) => void;
}

export const SettingsContext = sliceContext<SettingsSlice>();
export const TabsContext = sliceContext<TabsSlice>();
export const FocusModeContext = sliceContext<FocusModeSlice>();
export const ToastContext = sliceContext<ToastSlice>();
export const ResizeContext = sliceContext<ResizeDrags>();
