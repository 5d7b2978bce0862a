import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts'],
    // A few suites convert and lay out long notes in jsdom (about a second each on an idle machine);
    // the machines that run them are shared, so a busy moment must not read as a failure.
    testTimeout: 30_000,
    // Style sheets whose rules tests check through computed styles, and the highlight.js styles
    // the exports embed as text.
    css: { include: [/previewContent\.css/, /highlight\.js\/styles\//] },
  },
});
