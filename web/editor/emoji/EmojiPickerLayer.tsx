// The picker's place in the overlay layer: fixed under the control that opened it, above
// everything else, marked as a menu so a press inside it closes no popup, and keeping its clicks
// from reaching the page (the editor's context menu stays open).

import type { MouseEvent } from 'react';
import { EmojiPicker } from './EmojiPicker';
import { emojiPickerPosition } from './emojiSearch';

export interface EmojiPickerLayerProps {
  showEmojiPicker: boolean;
  emojiAnchor: { left: number; bottom: number } | null;
  darkMode: boolean;
}

const stop = (event: MouseEvent) => event.stopPropagation();

export function EmojiPickerLayer({ showEmojiPicker, emojiAnchor, darkMode }: EmojiPickerLayerProps) {
  if (!showEmojiPicker || !emojiAnchor) return null;
  const { left, top } = emojiPickerPosition(emojiAnchor, window.innerWidth);
  return (
    <div
      className="emoji-picker-wrapper"
      data-menu=""
      style={{ position: 'fixed', left, top, zIndex: 9999 }}
      onClick={stop}
    >
      <EmojiPicker darkMode={darkMode} />
    </div>
  );
}
