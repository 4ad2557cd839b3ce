import { describe, expect, it } from 'vitest';
import { firstFrameFamilies } from './first-frame';

describe('the first frame font', () => {
  const web = new Set(['jetbrains mono', 'fira code']);
  it.each([
    ['"JetBrains Mono", ui-monospace, "DejaVu Sans Mono", "Noto Sans Mono", monospace', 'ui-monospace, monospace'],
    ['"Fira Code", Consolas', 'Consolas, monospace'],
    ['"Cascadia Code", "JetBrains Mono", serif', '"Cascadia Code", serif'],
    ['Consolas', 'Consolas, monospace'],
    ["'JetBrains Mono', monospace", 'monospace'],
    ['', 'monospace'],
  ])('keeps the first family that is not a web font and the generic one of %j', (stack, kept) => {
    expect(firstFrameFamilies(stack, web)).toBe(kept);
  });
});
