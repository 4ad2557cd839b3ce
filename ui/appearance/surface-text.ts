// Readable text on each of a skin's surfaces. A skin gives one text colour and one dim text
// colour for the whole window, but draws them on several grounds (the page, the panels, the
// bars, the dialogs); on some of these a skin's own colours can all but vanish (light blue
// numbers on a teal gutter). For every surface this derives the text colours the style sheet
// uses there: the skin's own colour where it reads well enough, otherwise that colour moved
// step by step toward the skin's text colour, or toward black or white, until it does. The
// skin's grounds, accents and its look stay as they are.

import { blend, contrastRatio, parseColour, type Rgba } from './colour';

/** Contrast for ordinary text, and for dim (secondary) and large text. */
export const TEXT_CONTRAST = 4.5;
export const DIM_CONTRAST = 3;

const hex = (colour: Rgba): string =>
  `#${[colour.r, colour.g, colour.b].map((channel) => Math.round(channel).toString(16).padStart(2, '0')).join('')}`;

const BLACK: Rgba = { r: 0, g: 0, b: 0, a: 1 };
const WHITE: Rgba = { r: 255, g: 255, b: 255, a: 1 };

/**
 * `text` made readable on the opaque `ground` (and on the colours `alsoOn`) at `ratio`: itself
 * when it is; otherwise mixed with `toward` (when that reaches the ratio) or with black or
 * white (the one farther from the ground) in tenths, the least mixing that reaches it.
 */
export function readableOn(text: Rgba, ground: Rgba, ratio: number, toward?: Rgba | null, alsoOn: readonly Rgba[] = []): Rgba {
  // Measured as written (whole channels), with a hair to spare for the page's own rounding,
  // on the surface and on every other colour it shows (a gradient's stops).
  const reads = (colour: Rgba): boolean => {
    const written = parseColour(hex(colour))!;
    return [ground, ...alsoOn].every((under) => contrastRatio(written, under) >= ratio + 0.02);
  };
  const solid = blend(text, ground);
  if (reads(solid)) return solid;
  // Black or white, whichever reads better on the worst of the grounds.
  const worst = (colour: Rgba): number => Math.min(...[ground, ...alsoOn].map((under) => contrastRatio(colour, under)));
  const extreme = worst(WHITE) >= worst(BLACK) ? WHITE : BLACK;
  const target = toward && reads(toward) ? toward : extreme;
  for (let share = 1; share <= 10; share++) {
    const tint = blend({ ...target, a: share / 10 }, solid);
    if (reads(tint)) return tint;
  }
  return target;
}

// A surface colour as it is seen: a translucent one laid over the page's ground.
function seen(value: string | undefined, under: Rgba): Rgba | null {
  const colour = value === undefined ? null : parseColour(value);
  return colour ? blend(colour, under) : null;
}

// The colours of a background's base gradient, each laid over `under`. The base is its last
// layer: the layers above it are patterns (stripes, dots); a background with a picture shows
// the picture, which no colour describes, so it has none.
export function stopsOf(background: string | undefined, under: Rgba): Rgba[] {
  if (!background || background.includes('url(')) return [];
  const layers = background.match(/(?:repeating-)?(?:linear|radial|conic)-gradient\((?:[^()]|\([^()]*\))*\)/g) ?? [];
  const base = layers[layers.length - 1];
  if (!base) return [];
  return (base.match(/#[0-9a-f]{3,8}\b|rgba?\([^)]*\)/gi) ?? [])
    .map((stop) => parseColour(stop))
    .filter((stop): stop is Rgba => stop !== null)
    .map((stop) => blend(stop, under));
}

// The scrim of the open menu (menus.css), over which the menu names lie.
const MENU_SCRIM = parseColour('#0206124d')!;

// Which skin variable paints each surface with a gradient over its plain colour.
const GRADIENT_OF: Readonly<Record<string, string>> = { bg: 'app-bg', panel: 'panel-bg', dialog: 'dialog-bg' };

/**
 * The derived text colours of a skin's merged variables (names without "--"), by variable
 * name: for each surface s of bg, panel, panel-alt, header, status, dialog and scrim (the
 * page under the open menu's shade), with the colours of its gradient, `s-text` (the
 * skin's `fg` there), `s-text-dim` (its `fg-dim`) and `s-accent` (its soft accent as text);
 * `cursor-text` for the highlighted row of a menu or list; `status-marked` for the warning
 * on the status bar. Surfaces that are not plain colours are left out (the style sheet then
 * uses the skin's own colours).
 */
export function surfaceTextColours(vars: Readonly<Record<string, string | undefined>>): Record<string, string> {
  const derived: Record<string, string> = {};
  const page = parseColour(vars.bg ?? '');
  const fg = parseColour(vars.fg ?? '');
  const dim = parseColour(vars['fg-dim'] ?? '') ?? fg;
  const accent = parseColour(vars['accent-soft'] ?? vars.accent ?? '');
  if (!page || !fg || !dim) return derived;
  const ground = blend(page, WHITE);
  const pageStops = stopsOf(vars['app-bg'], ground);
  for (const surface of ['bg', 'panel', 'panel-alt', 'header', 'status', 'dialog', 'scrim']) {
    const colour = surface === 'scrim' ? blend(MENU_SCRIM, ground) : seen(vars[surface], ground);
    if (!colour) continue;
    const stops = surface === 'scrim' ? pageStops.map((stop) => blend(MENU_SCRIM, stop)) : stopsOf(vars[GRADIENT_OF[surface] ?? ''], colour);
    const text = readableOn(fg, colour, TEXT_CONTRAST, null, stops);
    derived[`${surface}-text`] = hex(text);
    derived[`${surface}-text-dim`] = hex(readableOn(dim, colour, DIM_CONTRAST, text, stops));
    if (accent) derived[`${surface}-accent`] = hex(readableOn(accent, colour, TEXT_CONTRAST, text, stops));
  }
  const dialog = seen(vars.dialog, ground);
  const cursor = dialog ? seen(vars.cursor, dialog) : null;
  const cursorFg = parseColour(vars['cursor-fg'] ?? '') ?? fg;
  if (cursor) derived['cursor-text'] = hex(readableOn(cursorFg, cursor, TEXT_CONTRAST));
  const status = seen(vars.status, ground);
  const marked = parseColour(vars.marked ?? '');
  if (status && marked) derived['status-marked'] = hex(readableOn(marked, status, TEXT_CONTRAST));
  return derived;
}
