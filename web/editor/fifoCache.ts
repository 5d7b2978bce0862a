// A string-keyed cache bounded by insertion order. A hit does not refresh an entry, so the
// entries that go first are always the ones inserted first, however often they are read.

export type EvictionPolicy =
  /** Above `max` entries, the `drop` oldest insertions are removed before the next insertion. */
  | { kind: 'drop-oldest'; max: number; drop: number }
  /** Above `max` entries, the whole cache is emptied before the next insertion. */
  | { kind: 'clear'; max: number };

export class FifoCache {
  private readonly entries = new Map<string, string>();

  constructor(private readonly policy: EvictionPolicy) {}

  get size(): number {
    return this.entries.size;
  }

  get(key: string): string | undefined {
    return this.entries.get(key);
  }

  set(key: string, value: string): void {
    this.evict();
    this.entries.set(key, value);
  }

  keys(): string[] {
    return [...this.entries.keys()];
  }

  private evict(): void {
    if (this.entries.size <= this.policy.max) return;
    if (this.policy.kind === 'clear') {
      this.entries.clear();
      return;
    }
    let left = this.policy.drop;
    for (const key of this.entries.keys()) {
      if (left-- <= 0) break;
      this.entries.delete(key);
    }
  }
}
