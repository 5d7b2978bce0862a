// The preview's converter (marked, the sanitiser, the block converter) and the code that shows its
// results are a script of their own. Nothing of them runs before the page's first frame: the first
// conversion starts after it, and the worker that converts loads alongside. Keeping them out of
// the page's first script leaves less to fetch, parse and evaluate before the note shows.
export type PreviewPipeline = typeof import('./previewPipeline');

let loading: Promise<PreviewPipeline> | undefined;
let loaded: PreviewPipeline | undefined;

/** The pipeline, fetched on the first call; a failed fetch is tried again by the next call. */
export function loadPreviewPipeline(): Promise<PreviewPipeline> {
  loading ??= import('./previewPipeline').then(
    (pipeline) => (loaded = pipeline),
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/** The pipeline once it has loaded, for work that has nothing to do before then. */
export function loadedPreviewPipeline(): PreviewPipeline | undefined {
  return loaded;
}
