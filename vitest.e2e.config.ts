import { defineConfig } from 'vitest/config';

// End-to-end tests: they start the real host (build/orveli) and drive Debian's Chromium.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
