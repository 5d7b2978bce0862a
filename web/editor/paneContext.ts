import type { MouseEvent } from 'react';
import { useAppContext, type AppContextValue } from '../workspace/AppContext';

/**
 * Operations of other page parts that the editor pane calls. Until a part is on the page its keys
 * are absent, and the pane leaves out the controls that would call them.
 */
export interface NeighbourKeys {
  handleSaveFile: () => unknown;
  handleClearContent: () => void;
  handleContextMenu: (event: MouseEvent<HTMLTextAreaElement>) => void;
  handleEditImage: (index: number) => void;
  handleDeleteImage: (index: number) => void;
}

export type PaneContext = AppContextValue & Partial<NeighbourKeys>;

export function usePaneContext(): PaneContext {
  return useAppContext() as PaneContext;
}
