// Which of its three views the editing area shows for a tab. Kept apart from the pane itself so
// that the editing hooks can ask the same question without importing the pane's component tree.

export type PaneView = 'readingMode' | 'readOnly' | 'split';

export function choosePaneView(readingMode: boolean, readOnly: boolean): PaneView {
  if (readingMode) return 'readingMode';
  return readOnly ? 'readOnly' : 'split';
}
