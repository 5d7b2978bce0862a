// The scroll container of the editing view: the highlighted lines and the gutter under a
// transparent text area, and the image cards above it, all scrolling together.

import {
  useLayoutEffect,
  useMemo,
  useRef,
  type ChangeEvent,
  type CSSProperties,
  type KeyboardEvent,
  type UIEvent,
} from 'react';
import { editorKeyAction } from './editorKeys';
import { ImageCards } from './ImageCards';
import { restoreRealText } from './imageLineFolding';
import { Gutter, HighlightLayer } from './LineLayers';
import { displayToRealOffset, realToDisplayCaret } from './offsetMapping';
import { usePaneContext } from './paneContext';
import { useDisplayModel } from './useDisplayModel';
import { useHandleInsert } from './useHandleInsert';
import { useVisibleWindow } from './useVisibleWindow';
import { drawnRange, textAreaLines } from './visibleWindow';

/** A change whose display text the page may rewrite (a line that became an image line folds). */
interface PendingCaret {
  typed: string;
  real: string;
  caret: number;
}

function textAreaStyle(base: CSSProperties, height: number, darkMode: boolean): CSSProperties {
  return {
    ...base,
    position: 'relative',
    zIndex: 10,
    display: 'block',
    width: '100%',
    height,
    minHeight: '100%',
    margin: 0,
    padding: '8px 8px 8px 48px',
    border: 0,
    outline: 'none',
    resize: 'none',
    whiteSpace: 'pre',
    overflowWrap: 'normal',
    background: 'transparent',
    color: 'transparent',
    caretColor: darkMode ? '#e5e7eb' : '#374151',
  };
}

export function EditorSurface() {
  const ctx = usePaneContext();
  const { activeTab, lines, handleContentChange, handleUndo, handleRedo, darkMode, shortcuts } = ctx;
  const { editorFont, editorFontSize, lineHeightPx, editorRefs, editorScrollRefs } = ctx;
  const { handleSaveFile, handleContextMenu, handleEditImage, handleDeleteImage } = ctx;

  const model = useDisplayModel(lines);
  const scrollRef = useRef<HTMLDivElement>(null);
  const areaRef = useRef<HTMLTextAreaElement>(null);
  const highlightInner = useRef<HTMLDivElement>(null);
  const pendingCaret = useRef<PendingCaret | null>(null);
  const { visible, onScroll } = useVisibleWindow(scrollRef, activeTab);
  const { first, end } = drawnRange(visible, lineHeightPx, lines.length);
  const handleInsert = useHandleInsert(activeTab, editorRefs, handleContentChange);

  const tabId = activeTab?.id;
  useLayoutEffect(() => {
    if (tabId === undefined) return;
    if (areaRef.current) editorRefs.current[tabId] = areaRef.current;
    if (scrollRef.current) editorScrollRefs.current[tabId] = scrollRef.current;
  }, [tabId, activeTab, editorRefs, editorScrollRefs]);

  // When the new text folds a line the user was typing in, the text area's value is replaced
  // and its caret would jump to the end; put it back where the user was.
  useLayoutEffect(() => {
    const pending = pendingCaret.current;
    pendingCaret.current = null;
    const area = areaRef.current;
    if (!pending || !area || area.value === pending.typed) return;
    const real = displayToRealOffset(pending.typed.split('\n'), pending.real.split('\n'), pending.caret);
    const caret = realToDisplayCaret(pending.real, real);
    area.setSelectionRange(caret, caret);
  });

  const onChange = (event: ChangeEvent<HTMLTextAreaElement>) => {
    const area = event.currentTarget;
    const typed = area.value;
    const collapsed = area.selectionStart === area.selectionEnd;
    const real = restoreRealText({
      newDisplay: typed,
      oldRealLines: lines,
      oldDisplayLines: model.displayLines,
      caret: collapsed ? area.selectionEnd : undefined,
    });
    pendingCaret.current = { typed, real, caret: area.selectionEnd };
    handleContentChange(real);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const action = editorKeyAction(event, shortcuts);
    if (action === null) return;
    // Without the document part on the page, the save key is left to the page-wide one.
    if (action === 'save' && !handleSaveFile) return;
    event.preventDefault();
    switch (action) {
      case 'save':
        void handleSaveFile?.();
        break;
      case 'selectAll':
        event.currentTarget.select();
        break;
      case 'undo':
        handleUndo();
        break;
      case 'redo':
        handleRedo();
        break;
      case 'bold':
        handleInsert('**', '**');
        break;
      case 'italic':
        handleInsert('*', '*');
        break;
      case 'link':
        handleInsert('[', '](url)');
        break;
    }
  };

  // Long lines scroll the text area sideways; the highlighted copy follows, the gutter stays.
  const onAreaScroll = (event: UIEvent<HTMLTextAreaElement>) => {
    const inner = highlightInner.current;
    if (inner) inner.style.transform = `translateX(${-event.currentTarget.scrollLeft}px)`;
  };

  const textStyle = useMemo<CSSProperties>(
    () => ({ fontFamily: editorFont, fontSize: editorFontSize, lineHeight: `${lineHeightPx}px` }),
    [editorFont, editorFontSize, lineHeightPx],
  );
  const areaStyle = textAreaStyle(textStyle, textAreaLines(lines.length) * lineHeightPx, darkMode);

  return (
    <div
      ref={scrollRef}
      data-testid="editor-scroll"
      className="relative flex-1 min-h-0 overflow-y-auto overflow-x-hidden"
      style={{ background: darkMode ? '#111827' : '#ffffff', color: darkMode ? '#f3f4f6' : '#111827' }}
      onScroll={onScroll}
    >
      <HighlightLayer
        lines={lines}
        first={first}
        end={end}
        lineHeight={lineHeightPx}
        textStyle={textStyle}
        innerRef={highlightInner}
      />
      <Gutter
        lines={lines}
        first={first}
        end={end}
        lineHeight={lineHeightPx}
        textStyle={textStyle}
        darkMode={darkMode}
      />
      <textarea
        ref={areaRef}
        data-testid="editor-textarea"
        value={model.displayText}
        wrap="off"
        spellCheck={false}
        placeholder="开始编写..."
        style={areaStyle}
        onChange={onChange}
        onKeyDown={onKeyDown}
        onScroll={onAreaScroll}
        onContextMenu={handleContextMenu}
      />
      <ImageCards
        images={model.images}
        lineHeight={lineHeightPx}
        darkMode={darkMode}
        onEdit={handleEditImage}
        onDelete={handleDeleteImage}
      />
    </div>
  );
}
