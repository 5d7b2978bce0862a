import type { Links } from 'marked';

/** A request to the conversion worker; `highlight` asks for highlighted code blocks. */
export type WorkerRequest = { id: number; highlight: boolean } & (
  | { kind: 'definitions'; texts: string[] }
  | { kind: 'pieces'; texts: string[]; links: Links | undefined }
  | { kind: 'whole'; text: string }
  /** Answered once the worker is ready to convert: it starts one ahead of the first request. */
  | { kind: 'warm' }
);

export type WorkerReply = { id: number; result: unknown } | { id: number; error: string };
