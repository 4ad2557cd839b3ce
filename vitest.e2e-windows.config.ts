import { defineConfig } from 'vitest/config';

// End-to-end tests of the Windows host: orveli.exe (ORVELI_WIN_EXE) under Wine, driven by
// Debian's Chromium. scripts/windows-build-and-test.sh runs them inside its fresh prefix.
export default defineConfig({
  test: {
    include: ['tests/e2e-windows/**/*.test.ts'],
    environment: 'node',
    testTimeout: 120_000,
    // Wine can take a while to start a program in a prefix it has just made.
    hookTimeout: 180_000,
    fileParallelism: false,
  },
});
