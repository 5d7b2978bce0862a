import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The page is served from memory by the host, so the build must be self-contained:
// relative asset URLs, no inline scripts (the page's policy refuses them), stable chunk roles.
export default defineConfig({
  root: 'web',
  base: './',
  plugins: [react()],
  resolve: {
    // The browser build html2canvas names is a UMD wrapper, which takes the bundler's CommonJS
    // helpers; imported from a chunk other than the entry, those become a script of their own that
    // the entry then fetches before it can run. Its module build needs none.
    alias: [{ find: /^html2canvas$/, replacement: 'html2canvas/dist/html2canvas.esm.js' }],
  },
  // The preview's conversion worker loads the highlighter on demand, which needs module chunks.
  worker: { format: 'es' },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The web context runs without WebKit's memory cache (the document-viewer cache model), so a
    // preloaded module is fetched a second time when it is imported: preload links only add a
    // fetch on the host's main thread to the page's start.
    modulePreload: false,
    chunkSizeWarningLimit: 2000,
    rollupOptions: {
      output: {
        // Whatever the first frame needs stays in the entry chunk, which imports no other: the
        // page's first load then fetches one script, instead of the entry and, once it is parsed,
        // the chunks it imports, each one more request answered on the host's main thread while
        // the window waits for its text. What runs only after the first frame (the preview's
        // converter and sanitiser, the exports) is imported where it is first needed.
        manualChunks(id: string) {
          if (!id.includes('node_modules')) return undefined;
          if (id.includes('node_modules/html2canvas/')) return 'ui-vendor';
          // The highlighter's core and grammars; the lazily imported language-set module stays the "common" chunk.
          if (/node_modules\/highlight\.js\/(es|lib)\/(?!common\.js)/.test(id)) return 'highlight-vendor';
          return undefined;
        },
      },
    },
  },
});
