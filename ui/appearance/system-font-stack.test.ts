import { describe, expect, it } from 'vitest';
import { baseSkinVars } from './skin-types';
import { installedFamilies, onLinux, stackForSystem } from './system-font-stack';

describe('font stacks for the system', () => {
  it('leaves out the Windows and macOS families on Linux, keeping order, quotes and the Linux ones', () => {
    const stack = `'Inter', system-ui, "Segoe UI", 'Noto Sans', 'PingFang SC', 'Noto Sans CJK SC', Menlo, sans-serif`;
    expect(stackForSystem(stack, true)).toBe(`'Inter', system-ui, 'Noto Sans', 'Noto Sans CJK SC', sans-serif`);
    expect(stackForSystem(stack, false)).toBe(stack);
  });

  it.each([
    ['a single family', `'Segoe UI'`],
    ['only families Linux lacks', `'Segoe UI', Consolas`],
    ['nothing to leave out', `'Inter', sans-serif`],
    ['a comma inside quotes', `'Odd, Name', serif`],
  ])('keeps the stack as it is with %s', (_label, stack) => {
    expect(stackForSystem(stack, true)).toBe(stack);
  });

  it('leaves out the script families the system says it lacks, and nothing else', () => {
    const stack = `'Inter', system-ui, 'Noto Sans', 'Noto Sans CJK SC', 'WenQuanYi Micro Hei', 'Noto Color Emoji', 'Odd Name', sans-serif`;
    const installed = installedFamilies({ __orveliSystemFonts: ['Noto Sans', 'noto color emoji', 'DejaVu Sans', 42] });
    // The skin's web font and a family the stacks do not list as a system one stay.
    expect(stackForSystem(stack, true, installed)).toBe(`'Inter', system-ui, 'Noto Sans', 'Noto Color Emoji', 'Odd Name', sans-serif`);
    expect(stackForSystem(stack, true, null)).toBe(stack);
    expect(stackForSystem(stack, false, installed)).toBe(stack);
    expect(installedFamilies({ __orveliSystemFonts: 'Noto Sans' })).toBeNull();
    expect(installedFamilies({})).toBeNull();
  });

  it('cuts the base stacks to Linux families and still ends them with the generic family', () => {
    for (const name of ['font-ui', 'font-mono'] as const) {
      const cut = stackForSystem(baseSkinVars[name], true);
      expect(cut).not.toMatch(/Segoe|Consolas|Menlo|PingFang|Apple|apple|Hiragino|Meiryo/);
      expect(cut).toMatch(/Noto Sans/);
      expect(cut).toMatch(name === 'font-ui' ? /sans-serif$/ : /monospace$/);
    }
  });

  it('tells a desktop Linux from Android and other systems by the user agent', () => {
    expect(onLinux('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15')).toBe(true);
    expect(onLinux('Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36')).toBe(false);
    expect(onLinux('Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/126.0 Safari/537.36')).toBe(false);
    expect(onLinux('Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 Safari/605.1.15')).toBe(false);
  });
});
