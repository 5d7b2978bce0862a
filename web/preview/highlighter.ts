import type { HLJSApi } from 'highlight.js';
import { renderCache } from './renderCache';

// highlight.js stays out of the start-up load: it is a chunk of its own, fetched once when the
// page is idle. Until it arrives code blocks are plain escaped text.
let highlighter: HLJSApi | undefined;
let pendingLoad: Promise<HLJSApi> | undefined;
let version = 0;

/** Name of the performance measure of the highlighter's load, from its start to its arrival. */
export const HIGHLIGHTER_MEASURE = 'quillmere:highlighter-load';

/** The highlighter once it has arrived. */
export function loadedHighlighter(): HLJSApi | undefined {
  return highlighter;
}

/** Only code blocks change when the highlighter arrives; every one starts with this. */
export const holdsCodeBlock = (raw: string) => raw.includes('<pre><code');

/**
 * Whether the page needs the highlighter for the preview `html`: only code blocks use it, and a
 * note of prose never pays for its code (in the page and again in the worker).
 */
export function wantsHighlighter(html: string): boolean {
  return highlighter !== undefined || holdsCodeBlock(html);
}

/** Grows by one when the highlighter arrives; renders keyed on it pick up highlighting. */
export function highlighterVersion(): number {
  return version;
}

/**
 * Fetches the highlighter once. A failed fetch stays the answer for the page's lifetime:
 * every later call gets the same rejection and nothing retries.
 */
export function loadHighlighter(): Promise<HLJSApi> {
  if (highlighter) return Promise.resolve(highlighter);
  if (pendingLoad) return pendingLoad;
  const start = performance.now();
  pendingLoad = import('highlight.js/lib/common').then((module) => {
    performance.measure(HIGHLIGHTER_MEASURE, { start, end: performance.now() });
    highlighter = module.default;
    // Entries rendered before the arrival hold unhighlighted code.
    renderCache.clear();
    version += 1;
    return highlighter;
  });
  return pendingLoad;
}

export const HIGHLIGHTER_IDLE_TIMEOUT_MS = 2_500;
export const HIGHLIGHTER_FALLBACK_DELAY_MS = 400;

/**
 * Schedules the highlighter's load for an idle moment and reports the new version through
 * `onLoaded`. A failed load is silent: code simply stays unhighlighted. The returned teardown
 * cancels the scheduled task and drops a later arrival.
 */
export function scheduleHighlighterLoad(onLoaded: (version: number) => void): () => void {
  let active = true;
  const task = () => {
    loadHighlighter().then(
      () => {
        if (active) onLoaded(version);
      },
      () => undefined,
    );
  };
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(task, { timeout: HIGHLIGHTER_IDLE_TIMEOUT_MS });
    return () => {
      active = false;
      window.cancelIdleCallback(handle);
    };
  }
  const timer = window.setTimeout(task, HIGHLIGHTER_FALLBACK_DELAY_MS);
  return () => {
    active = false;
    window.clearTimeout(timer);
  };
}
