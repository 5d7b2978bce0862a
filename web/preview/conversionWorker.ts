/// <reference lib="webworker" />
// The Markdown side of the preview's conversion, off the page's thread: marked has inputs on
// which it works for minutes, and only a worker can be ended while it does. The page sends the
// pieces it has not converted yet and sanitises what comes back.
import { loadHighlighter } from './highlighter';
import { markdown } from './markdownConfig';
import { parseInBlocks } from './markdownBlocks';
import { convertPiece, pieceDefinitions } from './pieceConversion';
import type { WorkerReply, WorkerRequest } from './conversionProtocol';

const scope = self as unknown as DedicatedWorkerGlobalScope;

async function answer(request: WorkerRequest): Promise<unknown> {
  // Code is highlighted here once the page has its highlighter; a failed load leaves it plain there too.
  if (request.highlight) await loadHighlighter().catch(() => undefined);
  switch (request.kind) {
    case 'definitions':
      return request.texts.map((text) => pieceDefinitions(markdown, text));
    case 'pieces':
      return request.texts.map((text) => convertPiece(markdown, text, request.links));
    case 'whole':
      return parseInBlocks(markdown, request.text);
    case 'warm':
      return null;
  }
}

scope.onmessage = (event: MessageEvent<WorkerRequest>) => {
  const request = event.data;
  answer(request).then(
    (result) => scope.postMessage({ id: request.id, result } satisfies WorkerReply),
    (error: unknown) =>
      scope.postMessage({
        id: request.id,
        error: error instanceof Error ? error.message : String(error),
      } satisfies WorkerReply),
  );
};
