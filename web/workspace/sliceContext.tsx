// Each subsystem shares its state through a context of its own, so a component reads (and
// re-renders for) only the subsystems it uses. The page's top fills them all; a test fills the
// few its component reads.
import { createContext, useContext, type Context, type ReactNode } from 'react';

export interface SliceContext<T> {
  Context: Context<T>;
  use(): T;
}

export function sliceContext<T>(): SliceContext<T> {
  // Outside a provider the value is an empty object; every reader lives below the page's top.
  const Context = createContext<T>({} as T);
  return { Context, use: () => useContext(Context) };
}

/** One provider per subsystem, nested in the order given. */
export type SliceValue = readonly [SliceContext<never>, unknown];

export function provideSlice<T>(slice: SliceContext<T>, value: T): SliceValue {
  return [slice as unknown as SliceContext<never>, value];
}

export function ProvideSlices({ values, children }: { values: readonly SliceValue[]; children: ReactNode }) {
  return values.reduceRight<ReactNode>((inner, [slice, value]) => {
    const { Provider } = slice.Context as unknown as Context<unknown>;
    return <Provider value={value}>{inner}</Provider>;
  }, children);
}

/** Gives each listed context the same object, one that holds the keys of all of them. */
export function oneValueFor(slices: readonly object[], value: unknown): SliceValue[] {
  return slices.map((slice) => [slice as SliceContext<never>, value] as const);
}
