// A stand-in for the shell's bridge object, which exists only inside the desktop program (the
// program injects it into its own page). It records every call, answers from a table of
// handlers, and delivers events to listeners the way the program's bridge does.
import type { QuillmereBridge } from '../bridge';

export type Answer = (args: Record<string, unknown>) => unknown;

export class FakeBridge implements QuillmereBridge {
  readonly calls: { command: string; args: Record<string, unknown> }[] = [];
  readonly answers = new Map<string, Answer>();
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();

  /** Answers `command` with `answer`'s result; a thrown error becomes the call's rejection. */
  answer(command: string, answer: Answer): this {
    this.answers.set(command, answer);
    return this;
  }

  async invoke(command: string, args: object): Promise<unknown> {
    const record = args as Record<string, unknown>;
    this.calls.push({ command, args: record });
    const answer = this.answers.get(command);
    if (!answer) throw new Error(`Command ${command} not found`);
    return answer(record);
  }

  on(event: string, handler: (payload: unknown) => void): () => void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    const entry = (payload: unknown) => handler(payload);
    set.add(entry);
    return () => {
      set.delete(entry);
    };
  }

  deliver(event: string, payload: unknown): void {
    for (const listener of [...(this.listeners.get(event) ?? [])]) listener(payload);
  }

  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  install(): this {
    window.__quillmereBridge = this;
    return this;
  }
}

export function removeBridge(): void {
  delete window.__quillmereBridge;
}
