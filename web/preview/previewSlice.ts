import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type MutableRefObject,
  type SetStateAction,
} from 'react';
import type { DocumentTab } from '../workspace/documentTab';
import { useDebouncedValue } from './DebouncedValue';
import { scheduleHighlighterLoad } from './highlighter';
import { useRenderedHtml } from './useRenderedHtml';

/** Above this many UTF-16 code units a document waits for a longer quiet and is never forced through. */
export const LARGE_DOCUMENT_CODE_UNITS = 120_000;
export const PREVIEW_DELAY_MS = 180;
export const PREVIEW_MAX_WAIT_MS = 1_200;
export const LARGE_PREVIEW_DELAY_MS = 400;

export interface PreviewSlice {
  /** The active text, debounced. */
  previewContent: string;
  /** `previewContent` rendered to sanitised HTML; empty while no view shows it. */
  parsedHtml: string;
  showPreview: boolean;
  setShowPreview: Dispatch<SetStateAction<boolean>>;
  /** The preview pane's scroll container; empty while the pane is not shown. */
  previewRef: MutableRefObject<HTMLDivElement | null>;
  readingMode: boolean;
  toggleReadingMode: () => void;
}

export interface PreviewSliceInput {
  activeTab: DocumentTab | undefined;
  activeTabId: number;
}

/**
 * The preview's state: view flags, the debounced text and its rendering (only while a view shows
 * it) and the highlighter's idle load.
 */
export function usePreviewSlice({ activeTab, activeTabId }: PreviewSliceInput): {
  slice: PreviewSlice;
} {
  const [showPreview, setShowPreview] = useState(true);
  const [readingMode, setReadingMode] = useState(false);
  const toggleReadingMode = useCallback(() => setReadingMode((on) => !on), []);
  const previewRef = useRef<HTMLDivElement | null>(null);

  const activeContent = activeTab?.content ?? '';
  const large = activeContent.length > LARGE_DOCUMENT_CODE_UNITS;
  const previewContent = useDebouncedValue(
    activeContent,
    large ? LARGE_PREVIEW_DELAY_MS : PREVIEW_DELAY_MS,
    activeTabId,
    large ? 0 : PREVIEW_MAX_WAIT_MS,
  );

  // The highlighter version last seen; its change renders the document again, now highlighted.
  const [highlighterSeen, setHighlighterSeen] = useState(0);
  useEffect(() => scheduleHighlighterLoad(setHighlighterSeen), []);

  const shown = showPreview || readingMode || (activeTab?.readOnly ?? false);
  const parsedHtml = useRenderedHtml(previewContent, shown, highlighterSeen);

  const slice = useMemo(
    () => ({
      previewContent,
      parsedHtml,
      showPreview,
      setShowPreview,
      previewRef,
      readingMode,
      toggleReadingMode,
    }),
    [previewContent, parsedHtml, showPreview, readingMode, toggleReadingMode],
  );
  return { slice };
}
