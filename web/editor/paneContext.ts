import type { MouseEvent } from 'react';
import { sliceContext } from '../workspace/sliceContext';

/**
 * What the editor pane calls in other subsystems: the window's context menu and the exports'
 * copies. The page hands them over, so the editor knows none of those subsystems.
 */
export interface PaneNeighbours {
  /** The text area's context-menu handler: replaces the web view's own menu with the editor's. */
  handleContextMenu: (event: MouseEvent) => void;
  handleCopySource: () => unknown;
  handleCopyRichText: () => unknown;
}

export const PaneNeighboursContext = sliceContext<PaneNeighbours>();
