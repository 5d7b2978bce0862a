import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type MutableRefObject,
  type SetStateAction,
} from 'react';
import { createStore, useStoreSelector, type Store } from '../workspace/store';
import { useActiveTab, useActiveTabId } from '../workspace/tabStore';
import { sliceContext } from '../workspace/sliceContext';
import type { DocumentTab } from '../workspace/documentTab';
import { useDebouncedValue } from './DebouncedValue';
import { pageConversionWorker } from './conversionWorkerClient';
import { highlighterVersion, scheduleHighlighterLoad, wantsHighlighter } from './highlighter';
import { noteTyping } from './slicedWork';
import { useRenderedHtml } from './useRenderedHtml';

/** Above this many UTF-16 code units a document waits for a longer quiet and is never forced through. */
export const LARGE_DOCUMENT_CODE_UNITS = 120_000;
export const PREVIEW_DELAY_MS = 180;
export const PREVIEW_MAX_WAIT_MS = 1_200;
export const LARGE_PREVIEW_DELAY_MS = 400;

/** The active text as the views show it: debounced, and rendered while a view shows it. */
export interface PreviewText {
  /** The active text, debounced. */
  previewContent: string;
  /** `previewContent` rendered to sanitised HTML; empty while no view shows it. */
  parsedHtml: string;
}

export interface PreviewSlice {
  /** The preview text; read it with `usePreviewOutput`. */
  previewStore: Store<PreviewText>;
  showPreview: boolean;
  setShowPreview: Dispatch<SetStateAction<boolean>>;
  /** The preview pane's scroll container; empty while the pane is not shown. */
  previewRef: MutableRefObject<HTMLDivElement | null>;
  readingMode: boolean;
  toggleReadingMode: () => void;
}

/** The view flags of the preview, and the store its text is published in. */
export const PreviewContext = sliceContext<PreviewSlice>();

export function usePreviewSlice(): { slice: PreviewSlice } {
  const [showPreview, setShowPreview] = useState(true);
  const [readingMode, setReadingMode] = useState(false);
  const toggleReadingMode = useCallback(() => setReadingMode((on) => !on), []);
  const previewRef = useRef<HTMLDivElement | null>(null);
  const [previewStore] = useState(() => createStore<PreviewText>({ previewContent: '', parsedHtml: '' }));
  const slice = useMemo(
    () => ({ previewStore, showPreview, setShowPreview, previewRef, readingMode, toggleReadingMode }),
    [previewStore, showPreview, readingMode, toggleReadingMode],
  );
  return { slice };
}

export interface PreviewTextInput {
  activeTab: DocumentTab | undefined;
  activeTabId: number;
  /** Whether a view shows the rendered document now. */
  shown: boolean;
}

/** The debounced active text and its rendering (only while `shown`), with the highlighter's idle load. */
export function usePreviewText({ activeTab, activeTabId, shown }: PreviewTextInput): PreviewText {
  const activeContent = activeTab?.content ?? '';
  const large = activeContent.length > LARGE_DOCUMENT_CODE_UNITS;
  // A change of the same tab's text is typing (or an edit like it): the preview's long work steps
  // aside for the editor meanwhile.
  const lastSeen = useRef({ tabId: activeTabId, content: activeContent });
  const rendering = shown || (activeTab?.readOnly ?? false);
  useEffect(() => {
    const last = lastSeen.current;
    if (last.tabId === activeTabId && last.content !== activeContent) {
      noteTyping();
      // The worker is ended while the page idles: the next preview then need not wait for a new one.
      if (rendering) pageConversionWorker()?.warm(highlighterVersion() > 0);
    }
    lastSeen.current = { tabId: activeTabId, content: activeContent };
  }, [activeContent, activeTabId, rendering]);
  const previewContent = useDebouncedValue(
    activeContent,
    large ? LARGE_PREVIEW_DELAY_MS : PREVIEW_DELAY_MS,
    activeTabId,
    large ? 0 : PREVIEW_MAX_WAIT_MS,
  );

  // The highlighter version last seen; its change renders the document again, now highlighted.
  const [highlighterSeen, setHighlighterSeen] = useState(0);

  const rendered = useRenderedHtml(previewContent, rendering, highlighterSeen);
  const parsedHtml = rendered.html;
  // The highlighter is not fetched during the first conversion: arriving then it would start the
  // conversion of a long note over and delay the note's first preview. While the preview is
  // rendered it waits for the first code block; exports of a hidden preview still get it.
  const firstConversion = rendered.firstConversion;
  const needed = useMemo(() => !rendering || wantsHighlighter(parsedHtml), [rendering, parsedHtml]);
  useEffect(
    () => (firstConversion || !needed ? undefined : scheduleHighlighterLoad(setHighlighterSeen)),
    [firstConversion, needed],
  );
  return useMemo(() => ({ previewContent, parsedHtml }), [previewContent, parsedHtml]);
}

/**
 * Keeps the preview store current. It is the one component besides the editor that follows the
 * active text key by key; it draws nothing, so a keystroke costs it only the debounce's bookkeeping,
 * and the views re-render when the published text changes.
 */
export function PreviewFeed() {
  const { previewStore, showPreview, readingMode } = PreviewContext.use();
  const activeTab = useActiveTab();
  const activeTabId = useActiveTabId();
  const text = usePreviewText({ activeTab, activeTabId, shown: showPreview || readingMode });
  // The text it mounts with is published in that render already: the views, drawn after it in
  // the same render, then show it from the start instead of the empty text and a render again
  // once this effect publishes. No view reads the store before it mounts, so no one is told.
  useState(() => previewStore.update(() => text));
  useLayoutEffect(() => previewStore.update(() => text), [previewStore, text]);
  return null;
}

/** The published preview text, for the views that show it. */
export function usePreviewOutput(): PreviewText {
  return useStoreSelector(PreviewContext.use().previewStore, (text) => text);
}
