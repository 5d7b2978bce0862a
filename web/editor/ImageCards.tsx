// Cards over the folded image lines: the line number, the alternative text and buttons that run
// the commands to replace or delete the picture. The card hides the fold text and the
// gutter number beneath it and draws that number again in the gutter's place and type, so the
// numbers down the gutter stay in one column; presses elsewhere on a card fall through to the
// text area. Only the cards of the drawn lines exist: a note of thousands of pictures costs what
// is in view.

import { memo, useState, type CSSProperties, type MouseEvent } from 'react';
import { Image, Pen, Trash2 } from 'lucide-react';
import { runCommand } from '../commands/registry';
import { DELETE_IMAGE, REPLACE_IMAGE } from './images/imageCommands';
import type { ImageLineInfo } from './useDisplayModel';
import { editor as editorColours, pageBackground } from '../ui/colours';
import { GUTTER_GAP_PX } from './visibleWindow';

/** How a card draws its line number: as the gutter does. */
interface CardGeometry {
  lineHeight: number;
  gutterWidth: number;
  /** The gutter's font, size and line height. */
  numberStyle: CSSProperties;
}

interface ImageCardsProps extends CardGeometry {
  /** The picture lines among the drawn lines. */
  images: readonly ImageLineInfo[];
  /** The line whose picture a Backspace or Delete has selected: the next press deletes it. */
  selectedLine: number | null;
}

/**
 * A card's button runs its command on the card's picture; the click goes no further, so the text
 * area beneath neither takes it nor moves its caret.
 */
function pictureCommand(id: string, index: number) {
  return {
    'data-command': id,
    'data-command-subject': index,
    onClick: (event: MouseEvent) => {
      event.preventDefault();
      event.stopPropagation();
      runCommand(id, { subject: index });
    },
  };
}

function boxClass(active: boolean): string {
  const outline = active ? 'outline outline-1 outline-blue-500' : '';
  return `flex items-center gap-1 h-5 px-1.5 rounded text-xs min-w-0 ${editorColours.pictureBox} ${outline}`;
}

interface ImageCardProps extends CardGeometry {
  index: number;
  selected: boolean;
  alt: string;
}

function ImageCard(props: ImageCardProps) {
  const { index, selected, alt, lineHeight, gutterWidth, numberStyle } = props;
  const [overButton, setOverButton] = useState(false);
  const buttonEvents = {
    onMouseEnter: () => setOverButton(true),
    onMouseLeave: () => setOverButton(false),
    onMouseDown: (event: MouseEvent) => event.preventDefault(),
  };
  const buttonClass = 'pointer-events-auto p-0.5 rounded hover:bg-black/10';
  return (
    <div
      data-testid="image-card"
      data-selected={selected ? 'true' : undefined}
      className={`absolute left-0 right-0 flex items-center gap-2 ${pageBackground}`}
      style={{
        top: 8 + index * lineHeight,
        height: lineHeight,
        paddingLeft: gutterWidth,
        paddingRight: 8,
      }}
    >
      <span
        data-testid="image-card-number"
        className={`absolute left-0 top-0 text-right select-none ${editorColours.lineNumber}`}
        style={{
          ...numberStyle,
          width: gutterWidth,
          height: lineHeight,
          paddingRight: GUTTER_GAP_PX,
        }}
      >
        {index + 1}
      </span>
      <span className={boxClass(overButton || selected)}>
        <Image size={12} className="shrink-0" />
        <span className="truncate">📷 {alt}</span>
        <button
          type="button"
          title="替换图片"
          className={buttonClass}
          {...buttonEvents}
          {...pictureCommand(REPLACE_IMAGE, index)}
        >
          <Pen size={12} />
        </button>
        <button
          type="button"
          title="删除图片"
          className={buttonClass}
          {...buttonEvents}
          {...pictureCommand(DELETE_IMAGE, index)}
        >
          <Trash2 size={12} />
        </button>
      </span>
    </div>
  );
}

export const ImageCards = memo(function ImageCards(props: ImageCardsProps) {
  const { images, selectedLine, ...shared } = props;
  return (
    <div
      data-testid="image-cards"
      className="absolute inset-x-0 top-0 pointer-events-none"
      style={{ zIndex: 20, height: 0 }}
    >
      {images.map(({ index, label }) => (
        <ImageCard key={index} index={index} selected={index === selectedLine} alt={label} {...shared} />
      ))}
    </div>
  );
});
