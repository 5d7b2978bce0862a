// The two layers under the text area: the highlighted copy of the lines and the line numbers.
// Only the lines of the drawn range exist; the inner boxes keep the full height, so the scroll
// range is that of the whole text.

import { memo, type CSSProperties, type ReactNode, type Ref } from 'react';
import { COLUMN_WINDOW } from './columnWindow';
import { displayLine } from './imageRef';
import { lineHighlighter } from './lineHighlighter';
import type { MarkedPiece } from './markedRange';
import { editor as editorColours } from '../ui/colours';
import { GUTTER_GAP_PX } from './visibleWindow';
import './editorHighlight.css';

interface LineLayerProps {
  first: number;
  end: number;
  lineHeight: number;
  textStyle: CSSProperties;
  /** The gutter's width: the text starts after it. */
  gutterWidth: number;
}

function lineBoxStyle(index: number, lineHeight: number): CSSProperties {
  return { position: 'absolute', top: index * lineHeight, left: 0, right: 0, height: lineHeight };
}

/** The columns of a shown line that a window of columns starting at `column` holds. */
function windowOf(shown: string, column: number | null): string {
  if (column === null) return shown;
  return shown.slice(Math.min(column, shown.length), column + COLUMN_WINDOW);
}

// One drawn line, as the text area shows it (references folded, a CRLF line's carriage return
// left to its line break, cut to the text area's window of columns when it holds one). An edit
// changes one or a few lines, so only their rows draw again.
const HighlightRow = memo(function HighlightRow(props: {
  index: number;
  text: string;
  column: number | null;
  lineHeight: number;
}) {
  const { index, text, column, lineHeight } = props;
  return (
    <div
      style={lineBoxStyle(index, lineHeight)}
      dangerouslySetInnerHTML={{ __html: lineHighlighter.highlight(windowOf(displayLine(text), column)) }}
    />
  );
});

/**
 * Pieces of a marked range behind the highlighted lines: the text before each piece is laid out
 * unseen, so the piece's background lands under its characters whatever the font.
 */
export function MarkedPieces({ pieces, lineHeight }: { pieces: readonly MarkedPiece[]; lineHeight: number }) {
  return pieces.map(({ line, before, marked }) => (
    <div key={line} style={{ ...lineBoxStyle(line, lineHeight), color: 'transparent' }}>
      {before}
      <span
        data-testid="find-current-match"
        style={{ background: 'rgba(250, 204, 21, 0.5)', borderRadius: 2 }}
      >
        {marked}
      </span>
    </div>
  ));
}

interface HighlightLayerProps extends LineLayerProps {
  lines: readonly string[];
  /** Drawn under the lines (a marked range). */
  children?: ReactNode;
  /** The inner box, moved sideways when the text area scrolls its long lines. */
  innerRef: Ref<HTMLDivElement>;
  /** The first column of the text area's window of columns, or null for whole lines. */
  column: number | null;
}

export const HighlightLayer = memo(function HighlightLayer(props: HighlightLayerProps) {
  const { lines, first, end, lineHeight, textStyle, innerRef, column, gutterWidth, children } = props;
  const rows = [];
  for (let i = first; i < end; i++) {
    rows.push(<HighlightRow key={i} index={i} text={lines[i]} column={column} lineHeight={lineHeight} />);
  }
  const height = lines.length * lineHeight;
  return (
    <div
      data-testid="editor-highlight"
      aria-hidden="true"
      className="absolute overflow-hidden pointer-events-none whitespace-pre"
      style={{
        ...textStyle,
        zIndex: 1,
        top: 0,
        left: gutterWidth,
        right: 0,
        height: height + 16,
        paddingTop: 8,
      }}
    >
      <div ref={innerRef} className="relative" style={{ height }}>
        {children}
        {rows}
      </div>
    </div>
  );
});

interface GutterProps extends LineLayerProps {
  /** Only the number of lines matters here, so typing within a line leaves the gutter alone. */
  lineCount: number;
}

export const Gutter = memo(function Gutter({
  lineCount,
  first,
  end,
  lineHeight,
  textStyle,
  gutterWidth,
}: GutterProps) {
  const rows = [];
  for (let i = first; i < end; i++) {
    rows.push(
      <div
        key={i}
        className="text-right"
        style={{ ...lineBoxStyle(i, lineHeight), paddingRight: GUTTER_GAP_PX }}
      >
        {i + 1}
      </div>,
    );
  }
  const height = lineCount * lineHeight;
  return (
    <div
      data-testid="editor-gutter"
      aria-hidden="true"
      className={`absolute overflow-hidden pointer-events-none select-none ${editorColours.lineNumber}`}
      style={{
        ...textStyle,
        zIndex: 2,
        top: 0,
        left: 0,
        width: gutterWidth,
        height: height + 16,
        padding: '8px 0',
      }}
    >
      <div className="relative" style={{ height }}>
        {rows}
      </div>
    </div>
  );
});
