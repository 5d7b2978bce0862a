// Counts renders of the window's chrome while a test or a benchmark asks for it: a keystroke must
// re-render no chrome except what shows the text's state, and this is how that is checked in the
// test runner and in the real program alike. Without a probe installed it costs one property read.

declare global {
  var __quillmereRenderProbe: Record<string, number> | undefined;
}

export function noteRender(name: string): void {
  const probe = globalThis.__quillmereRenderProbe;
  if (probe) probe[name] = (probe[name] ?? 0) + 1;
}
