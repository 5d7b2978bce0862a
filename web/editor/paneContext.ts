import { useAppContext, type AppContextValue } from '../workspace/AppContext';

/**
 * Operations of other subsystems that the editor pane calls. Until a subsystem provides one, its
 * key is absent and the pane leaves out the control that would call it.
 */
export interface NeighbourKeys {
  handleClearContent: () => void;
  handleCopySource: () => unknown;
  handleCopyRichText: () => unknown;
  handleEditImage: (index: number) => void;
  handleDeleteImage: (index: number) => void;
}

export type PaneContext = AppContextValue & Partial<NeighbourKeys>;

export function usePaneContext(): PaneContext {
  return useAppContext() as PaneContext;
}
