import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts'],
    // Style sheets whose rules tests check through computed styles, and the highlight.js styles
    // the exports embed as text.
    css: { include: [/previewContent\.css/, /highlight\.js\/styles\//] },
  },
});
