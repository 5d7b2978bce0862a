import type { MouseEvent } from 'react';
import { sliceContext } from '../workspace/sliceContext';

/**
 * What the editor pane calls in another subsystem: the window's context menu. The page hands it
 * over, so the editor does not know the window's chrome.
 */
export interface PaneNeighbours {
  /** The text area's context-menu handler: replaces the web view's own menu with the editor's. */
  handleContextMenu: (event: MouseEvent) => void;
}

export const PaneNeighboursContext = sliceContext<PaneNeighbours>();
