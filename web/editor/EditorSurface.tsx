// The scroll container of the editing view: the highlighted lines and the gutter under a
// transparent text area, and the image cards above it, all scrolling together.

import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ClipboardEvent,
  type CSSProperties,
  type KeyboardEvent,
  type UIEvent,
} from 'react';
import { EDITOR_KEY_SCOPE } from '../commands/keyDispatcher';
import { useActiveLines, useActiveTab } from '../workspace/tabStore';
import { cutRealSelection, realSelection } from './clipboardSelection';
import { publishEditorActions } from './editorCommands';
import { registerEditorFocus } from '../ui/editorFocus';
import { foldToSelect } from './foldSelection';
import type { EditorTextHandle } from './editorTextHandle';
import { heldLength } from './columnWindow';
import { ImageCards } from './ImageCards';
import { Gutter, HighlightLayer, MarkedPieces } from './LineLayers';
import { markedPieces, NO_MARKED_RANGE, type MarkedRangeSource } from './markedRange';
import { PaneNeighboursContext } from './paneContext';
import { EditorContext } from './editorContext';
import { SettingsContext, TabsContext } from '../workspace/workspaceContexts';
import * as colours from '../ui/colours';
import { drawsPlainly } from './plainDrawing';
import { imagesWithin, useDisplayModel, type DisplayModel, type ModelForText } from './useDisplayModel';
import { useGutterWidth } from './useGutterWidth';
import { movePage as movePageOf, scrollAfterPage, type PageGoal } from './pageMove';
import { lineOfOffset } from './textSlice';
import { useHandleInsert } from './useHandleInsert';
import { useTextSlice } from './useTextSlice';
import { useVisibleWindow } from './useVisibleWindow';
import { drawnRange, heldRange, scrolledWindow, textAreaLines } from './visibleWindow';

function textAreaStyle(base: CSSProperties, plain: boolean, gutterWidth: number): CSSProperties {
  return {
    ...base,
    position: 'absolute',
    left: 0,
    zIndex: 10,
    display: 'block',
    width: '100%',
    margin: 0,
    padding: `${TEXT_INSET_PX}px 8px ${TEXT_INSET_PX}px ${gutterWidth}px`,
    border: 0,
    outline: 'none',
    resize: 'none',
    overflowY: 'hidden',
    whiteSpace: 'pre',
    overflowWrap: 'normal',
    background: 'transparent',
    // Plainly drawn, the text area shows its own characters in the editor's text colour (its
    // class); otherwise the highlight layer beneath shows them.
    color: plain ? undefined : 'transparent',
  };
}

const TEXT_AREA_CLASS = `${colours.editor.plainText} ${colours.editor.caret}`;

/** Space between the top of the editor's content and its first line. */
const TEXT_INSET_PX = 8;

const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'Meta']);

const isCtrl = (event: KeyboardEvent) => (event.ctrlKey || event.metaKey) && !event.altKey;

/**
 * Keys whose native meaning reaches beyond the slice the text area holds (select all, to the
 * start or end of the text): the text area does it for the whole text. False otherwise; the
 * shortcut table's keys are the page's key dispatcher's.
 */
function runWholeTextKey(
  event: KeyboardEvent,
  handle: EditorTextHandle,
  scroller: HTMLElement | null,
): boolean {
  if (!isCtrl(event)) return false;
  const key = event.key;
  if (key === 'a' || key === 'A') {
    if (event.shiftKey) return false;
    handle.select();
    return true;
  }
  if (key !== 'Home' && key !== 'End') return false;
  const target = key === 'Home' ? 0 : handle.value.length;
  if (event.shiftKey) {
    const anchor = handle.selectionDirection === 'backward' ? handle.selectionEnd : handle.selectionStart;
    handle.setSelectionRange(
      Math.min(anchor, target),
      Math.max(anchor, target),
      target < anchor ? 'backward' : 'forward',
    );
  } else {
    handle.setSelectionRange(target, target);
  }
  if (scroller) scroller.scrollTop = key === 'Home' ? 0 : scroller.scrollHeight;
  return true;
}

/**
 * Home and End while the text area holds a window of columns: the window's edge is not the
 * line's, so the caret goes to the line's own start or end. False for other keys.
 */
function runLineEdgeKey(event: KeyboardEvent, handle: EditorTextHandle, model: DisplayModel): boolean {
  if (event.key !== 'Home' && event.key !== 'End') return false;
  if (event.ctrlKey || event.metaKey || event.altKey) return false;
  const backward = handle.selectionDirection === 'backward';
  const focus = backward ? handle.selectionStart : handle.selectionEnd;
  const anchor = backward ? handle.selectionEnd : handle.selectionStart;
  const line = lineOfOffset(model.lineStarts, focus);
  const lineStart = model.lineStarts[line];
  const target = event.key === 'Home' ? lineStart : lineStart + model.displayLines[line].length;
  if (!event.shiftKey) handle.setSelectionRange(target, target);
  else if (target < anchor) handle.setSelectionRange(target, anchor, 'backward');
  else handle.setSelectionRange(anchor, target, 'forward');
  return true;
}

export interface EditorSurfaceProps {
  /** A range of the display text to mark on the highlight layer. */
  markedRange?: MarkedRangeSource;
}

export function EditorSurface({ markedRange }: EditorSurfaceProps) {
  const { tabStore, handleContentChange, applyEditToTab } = TabsContext.use();
  const { editorFont, editorFontSize } = SettingsContext.use();
  const { lineHeightPx, editorRefs, editorScrollRefs, editorActions } = EditorContext.use();
  const { handleContextMenu } = PaneNeighboursContext.use();
  const activeTab = useActiveTab();
  const lines = useActiveLines();

  const content = activeTab?.content ?? '';
  const modelAhead = useRef<ModelForText | null>(null);
  const model = useDisplayModel(lines, modelAhead);
  const scrollRef = useRef<HTMLDivElement>(null);
  const areaRef = useRef<HTMLTextAreaElement>(null);
  const highlightInner = useRef<HTMLDivElement>(null);
  const { visible, onScroll } = useVisibleWindow(scrollRef, activeTab);
  const drawn = drawnRange(visible, lineHeightPx, lines.length);
  const lengthOf = (index: number) => heldLength(lines[index].length);
  const held = heldRange(visible, lineHeightPx, lines.length, lengthOf);
  const viewNow = () => {
    const el = scrollRef.current;
    if (!el) return held;
    const now = scrolledWindow(visible, el.scrollTop, el.clientHeight);
    return heldRange(now, lineHeightPx, lines.length, lengthOf);
  };
  const text = useTextSlice({
    areaRef,
    lines,
    content,
    model,
    drawn: held,
    viewNow,
    handleContentChange,
    modelAhead,
    tabId: activeTab?.id,
  });
  // The picture a Backspace or Delete selected; any other key, click or change lets go of it.
  const [selectedPicture, setSelectedPicture] = useState<number | null>(null);
  const handleInsert = useHandleInsert(tabStore, text.handle, text.selectAfterChange, applyEditToTab);

  const tabId = activeTab?.id;
  useLayoutEffect(() => {
    if (tabId === undefined) return;
    editorRefs.current[tabId] = text.handle;
    if (scrollRef.current) editorScrollRefs.current[tabId] = scrollRef.current;
  }, [tabId, activeTab, editorRefs, editorScrollRefs, text.handle]);

  // Each tab keeps its own scroll position; a tab seen for the first time opens at its top. The
  // assignment raises a scroll event, so the preview follows to the same place.
  const scrollByTab = useRef(new Map<number, number>());
  useLayoutEffect(() => {
    const el = scrollRef.current;
    if (!el || tabId === undefined) return;
    el.scrollTop = scrollByTab.current.get(tabId) ?? 0;
  }, [tabId]);
  useEffect(() => {
    const known = scrollByTab.current;
    for (const id of known.keys()) if (!(id in editorScrollRefs.current)) known.delete(id);
  });

  // Typing goes to the editor at start and whenever another document comes into it (opened,
  // switched to); the view stays where the tab's own scroll position puts it.
  useEffect(() => {
    if (tabId !== undefined) areaRef.current?.focus({ preventScroll: true });
  }, [tabId]);
  useEffect(() => registerEditorFocus(() => areaRef.current?.focus({ preventScroll: true })), []);

  const textHandle = text.handle;
  const textNow = text.now;
  const pageGoal = useRef<PageGoal | null>(null);
  useLayoutEffect(() => {
    // The view moves first, so the text area's slice is chosen around where the caret goes.
    const movePage = (pages: number, extend: boolean) => {
      const scroller = scrollRef.current;
      if (!scroller || !textHandle.mounted) return;
      const selection = {
        start: textHandle.selectionStart,
        end: textHandle.selectionEnd,
        direction: textHandle.selectionDirection,
      };
      const screen = Math.floor(scroller.clientHeight / lineHeightPx);
      const moved = movePageOf(textNow().model, selection, pages, screen, extend, pageGoal.current);
      const { clientHeight, scrollTop } = scroller;
      scroller.scrollTop = scrollAfterPage(
        scrollTop,
        clientHeight,
        lineHeightPx,
        moved.moved,
        moved.line,
        TEXT_INSET_PX,
      );
      const { start, end, direction } = moved.selection;
      textHandle.setSelectionRange(start, end, direction);
      pageGoal.current = moved.goal;
    };
    publishEditorActions(editorActions, {
      insert: handleInsert,
      selectAll: () => textHandle.select(),
      movePage,
    });
    return () => publishEditorActions(editorActions, null);
  }, [editorActions, handleInsert, textHandle, textNow, lineHeightPx]);

  // Copy and cut carry the real lines of folded images, so a cut image line pastes back whole.
  const onClipboard = (event: ClipboardEvent<HTMLTextAreaElement>, cut: boolean) => {
    const handle = text.handle;
    const area = event.currentTarget;
    const shown = area.value.slice(area.selectionStart, area.selectionEnd);
    const { content } = text.now();
    const selection = realSelection(handle.value, handle.selectionStart, handle.selectionEnd, content, shown);
    if (!selection) return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', selection.text);
    if (!cut || !activeTab || activeTab.readOnly) return;
    const after = cutRealSelection(content, selection);
    handleContentChange(after.text);
    text.selectAfterChange(after.caret);
  };

  // Backspace or Delete that would eat into a fold text selects the whole of it instead.
  const selectPictureFirst = (event: KeyboardEvent<HTMLTextAreaElement>): boolean => {
    if (event.key !== 'Backspace' && event.key !== 'Delete') return false;
    if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return false;
    const handle = text.handle;
    if (handle.selectionStart !== handle.selectionEnd) return false;
    const direction = event.key === 'Backspace' ? 'backward' : 'forward';
    const { lines, model } = text.now();
    const fold = foldToSelect(lines, model.lineStarts, handle.selectionStart, direction);
    if (!fold) return false;
    event.preventDefault();
    handle.setSelectionRange(fold.start, fold.end, direction);
    setSelectedPicture(fold.line);
    return true;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Keys during a composition belong to the input method.
    if (event.nativeEvent.isComposing) return;
    // A key acts on the user's selection, even one kept aside while scrolled away from it.
    if (!MODIFIER_KEYS.has(event.key)) text.attachSelection();
    if (selectPictureFirst(event)) return;
    if (!MODIFIER_KEYS.has(event.key)) setSelectedPicture(null);
    if (runWholeTextKey(event, text.handle, scrollRef.current)) {
      event.preventDefault();
      return;
    }
    const { column, model } = text.now();
    if (column !== null && runLineEdgeKey(event, text.handle, model)) event.preventDefault();
  };

  // Long lines scroll the text area sideways; the highlighted copy follows, the gutter stays.
  const onAreaScroll = (event: UIEvent<HTMLTextAreaElement>) => {
    const inner = highlightInner.current;
    if (inner) inner.style.transform = `translateX(${-event.currentTarget.scrollLeft}px)`;
    text.onSideScroll();
  };

  const textStyle = useMemo<CSSProperties>(
    () => ({ fontFamily: editorFont, fontSize: editorFontSize, lineHeight: `${lineHeightPx}px` }),
    [editorFont, editorFontSize, lineHeightPx],
  );
  const { first, end } = text.slice;
  // Judged by the lines as shown: a picture's data address is folded away and costs no drawing.
  const shownLines = model.displayLines;
  const plain = drawsPlainly(shownLines, text.slice) || drawsPlainly(shownLines, drawn);
  const gutterWidth = useGutterWidth(editorFont, editorFontSize, lines.length);
  const areaStyle = useMemo(
    () => textAreaStyle(textStyle, plain, gutterWidth),
    [textStyle, plain, gutterWidth],
  );
  const images = useMemo(
    () => imagesWithin(model.images, { first: drawn.first, end: drawn.end }),
    [model.images, drawn.first, drawn.end],
  );
  // The find bar's current match, drawn while the bar's field holds the focus; the text area's
  // own selection of it shows once the text area has the focus again.
  const source = markedRange ?? NO_MARKED_RANGE;
  const currentMatch = useSyncExternalStore(source.subscribe, source.get);
  const marked = useMemo(() => {
    if (!currentMatch) return null;
    const pieces = markedPieces(
      currentMatch,
      model.displayLines,
      model.lineStarts,
      drawn.first,
      drawn.end,
      text.column,
    );
    return <MarkedPieces pieces={pieces} lineHeight={lineHeightPx} />;
  }, [currentMatch, model, drawn.first, drawn.end, text.column, lineHeightPx]);
  // The text area starts at its first held line and reaches down past its last one (a spare
  // line leaves room for a sideways scroll bar), or to the bottom of the content when it holds
  // the end of the text.
  const areaPlace: CSSProperties =
    end === lines.length
      ? { top: first * lineHeightPx, bottom: 0 }
      : { top: first * lineHeightPx, height: (end - first + 1) * lineHeightPx + 16 };

  return (
    <div
      ref={scrollRef}
      data-testid="editor-scroll"
      className={`page-scrollbar relative flex-1 min-h-0 overflow-y-auto overflow-x-hidden ${colours.page}`}
      style={{ contain: 'content' }}
      onScroll={(event) => {
        if (tabId !== undefined) scrollByTab.current.set(tabId, event.currentTarget.scrollTop);
        text.onViewScroll();
        onScroll();
      }}
    >
      <div
        data-testid="editor-content"
        className="relative"
        style={{ height: textAreaLines(lines.length) * lineHeightPx, minHeight: '100%' }}
      >
        <HighlightLayer
          lines={lines}
          first={drawn.first}
          end={plain ? drawn.first : drawn.end}
          lineHeight={lineHeightPx}
          textStyle={textStyle}
          innerRef={highlightInner}
          column={text.column}
          gutterWidth={gutterWidth}
        >
          {marked}
        </HighlightLayer>
        <Gutter
          lineCount={lines.length}
          first={drawn.first}
          end={drawn.end}
          lineHeight={lineHeightPx}
          textStyle={textStyle}
          gutterWidth={gutterWidth}
        />
        <textarea
          ref={areaRef}
          data-testid="editor-textarea"
          defaultValue={text.firstText}
          data-plain={plain || undefined}
          {...EDITOR_KEY_SCOPE}
          className={TEXT_AREA_CLASS}
          wrap="off"
          spellCheck={false}
          placeholder="开始编写..."
          style={{ ...areaStyle, ...areaPlace }}
          onChange={(event) => {
            setSelectedPicture(null);
            text.onChange(event);
          }}
          onKeyDown={onKeyDown}
          onCopy={(event) => onClipboard(event, false)}
          onCut={(event) => onClipboard(event, true)}
          onPaste={text.attachSelection}
          onScroll={onAreaScroll}
          onMouseDown={() => {
            setSelectedPicture(null);
            text.onMouseDown();
          }}
          onCompositionStart={text.onCompositionStart}
          onCompositionEnd={text.onCompositionEnd}
          onContextMenu={handleContextMenu}
        />
        <ImageCards
          images={images}
          selectedLine={selectedPicture}
          lineHeight={lineHeightPx}
          gutterWidth={gutterWidth}
          numberStyle={textStyle}
        />
      </div>
    </div>
  );
}
