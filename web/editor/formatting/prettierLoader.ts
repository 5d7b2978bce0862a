// The formatter and its four plugins are large and rarely used: they are split into chunks of
// their own and fetched together on the first formatting. A failed load is not kept, so the
// next attempt fetches again.

import type { FormatParser } from './formatPlan';

export type FormatCode = (code: string, parser: FormatParser) => Promise<string>;

let loaded: Promise<FormatCode> | null = null;

async function load(): Promise<FormatCode> {
  const [prettier, babel, estree, html, postcss] = await Promise.all([
    import('prettier/standalone'),
    import('prettier/plugins/babel'),
    import('prettier/plugins/estree'),
    import('prettier/plugins/html'),
    import('prettier/plugins/postcss'),
  ]);
  const plugins = [babel, html, postcss, estree];
  return (code, parser) =>
    prettier.format(code, { semi: true, singleQuote: true, tabWidth: 2, useTabs: false, parser, plugins });
}

export function loadFormatter(): Promise<FormatCode> {
  if (!loaded) {
    loaded = load();
    loaded.catch(() => {
      loaded = null;
    });
  }
  return loaded;
}
