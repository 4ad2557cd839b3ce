// Colour arithmetic for skins: parsing the CSS colour forms skins use, blending, and the
// contrast ratio of the WCAG 2 formula.

/** An sRGB colour with channels 0..255 and alpha 0..1. */
export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

/** Parses #rgb, #rgba, #rrggbb, #rrggbbaa, rgb() and rgba(); anything else gives null. */
export function parseColour(text: string): Rgba | null {
  const value = text.trim().toLowerCase();
  const hex = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/.exec(value);
  if (hex) {
    let digits = hex[1];
    if (digits.length <= 4) digits = [...digits].map((d) => d + d).join('');
    const channel = (i: number) => parseInt(digits.slice(i * 2, i * 2 + 2), 16);
    return { r: channel(0), g: channel(1), b: channel(2), a: digits.length === 8 ? channel(3) / 255 : 1 };
  }
  const fn = /^rgba?\(\s*([^)]*)\)$/.exec(value);
  if (!fn) return null;
  const parts = fn[1].split(/[\s,/]+/).filter(Boolean);
  if (parts.length < 3 || parts.length > 4) return null;
  // A percentage means a share of 255 for the colour channels and of 1 for alpha.
  const nums = parts.map((part, i) => (part.endsWith('%') ? (Number(part.slice(0, -1)) / 100) * (i < 3 ? 255 : 1) : Number(part)));
  if (nums.some((n) => !Number.isFinite(n))) return null;
  const alpha = parts.length === 4 ? nums[3] : 1;
  return { r: nums[0], g: nums[1], b: nums[2], a: Math.max(0, Math.min(1, alpha)) };
}

/** `top` laid over `bottom` (alpha compositing); the result is as opaque as `bottom`. */
export function blend(top: Rgba, bottom: Rgba): Rgba {
  const a = top.a;
  return {
    r: top.r * a + bottom.r * (1 - a),
    g: top.g * a + bottom.g * (1 - a),
    b: top.b * a + bottom.b * (1 - a),
    a: bottom.a,
  };
}

function linear(channel: number): number {
  const c = channel / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** Relative luminance of an opaque colour (WCAG 2). */
export function luminance(colour: Rgba): number {
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

/**
 * Contrast ratio (1..21) of text colour `fg` on `bg`. A translucent `fg` is first laid over
 * `bg`; `bg` is taken as opaque.
 */
export function contrastRatio(fg: Rgba, bg: Rgba): number {
  const ground = { ...bg, a: 1 };
  const text = blend(fg, ground);
  const [hi, lo] = [luminance(text), luminance(ground)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}
