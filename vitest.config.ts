import { defineConfig } from 'vitest/config';

// Unit tests of the front end. Pure modules run in Node; a DOM test file opts into
// jsdom with a `// @vitest-environment jsdom` line at its top.
export default defineConfig({
  test: {
    include: ['ui/**/*.test.ts', 'tests/ui/**/*.test.ts'],
    environment: 'node',
    globals: false,
  },
});
