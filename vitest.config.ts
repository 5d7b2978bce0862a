import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['web/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts'],
    // The exports embed highlight.js styles as text; other style sheets stay empty under test.
    css: { include: [/highlight\.js\/styles\//] },
  },
});
