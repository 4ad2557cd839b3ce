// Text drawn on a skin's filled colours (the accent of primary buttons and the open menu name,
// the danger colour of a destructive button), and text drawn in the accent colour, must stay
// readable whatever colours a skin gives. A skin's own choice is kept when it is readable;
// otherwise the nearest readable colour of its own palette takes its place.

import { blend, contrastRatio, parseColour, type Rgba } from './colour';

/** The contrast that body text needs (WCAG 2, level AA). */
export const READABLE_CONTRAST = 4.5;

/**
 * Of `candidates` (CSS colour texts, in order of preference; unreadable ones are skipped),
 * the first whose contrast on `fill` reaches 4.5:1; failing that, the one with the most
 * contrast, black and white included. Null when `fill` is not a plain colour (a gradient,
 * a variable) and nothing can be said.
 */
export function readableTextOn(fill: string | undefined, candidates: readonly (string | undefined)[]): string | null {
  const ground = fill === undefined ? null : parseColour(fill);
  if (!ground || ground.a < 1) return null;
  const measured = [...candidates, '#ffffff', '#000000']
    .map((text) => ({ text, colour: text === undefined ? null : parseColour(text) }))
    .filter((entry): entry is { text: string; colour: NonNullable<typeof entry.colour> } => entry.colour !== null && entry.colour.a === 1)
    .map((entry) => ({ text: entry.text, ratio: contrastRatio(entry.colour, ground) }));
  const readable = measured.slice(0, -2).find((entry) => entry.ratio >= READABLE_CONTRAST);
  if (readable) return readable.text;
  return measured.reduce((best, entry) => (entry.ratio > best.ratio ? entry : best)).text;
}

const hex = (colour: Rgba): string =>
  `#${[colour.r, colour.g, colour.b].map((channel) => Math.round(channel).toString(16).padStart(2, '0')).join('')}`;

/**
 * `text` as a text colour on `ground`: itself when readable there, otherwise mixed with
 * `toward` (the skin's text colour) in steps of a tenth until it is, so that it keeps as
 * much of its hue as it can. Null when any of the three is not a plain opaque colour.
 */
export function readableTint(text: string | undefined, ground: string | undefined, toward: string | undefined): string | null {
  const [colour, base, target] = [text, ground, toward].map((value) => (value === undefined ? null : parseColour(value)));
  if (!colour || !base || !target || colour.a < 1 || base.a < 1 || target.a < 1) return null;
  for (let share = 0; share <= 10; share++) {
    const tint = blend({ ...target, a: share / 10 }, colour);
    if (contrastRatio(tint, base) >= READABLE_CONTRAST) return share === 0 ? (text as string) : hex(tint);
  }
  return toward as string;
}

/**
 * The derived text colours of a skin's merged variables (names without "--"): `on-accent`
 * for text on the accent, preferring the skin's `accent-fg`; `on-danger` for text on the
 * danger colour, preferring white; `accent-text` for text drawn in the accent colour on the
 * panels. A colour that cannot be derived is left out, and the style sheet falls back to
 * the skin's own.
 */
export function derivedTextColours(vars: Readonly<Record<string, string>>): Record<string, string> {
  const derived: Record<string, string> = {};
  const accentText = readableTint(vars.accent, vars.panel, vars.fg);
  if (accentText) derived['accent-text'] = accentText;
  const onAccent = readableTextOn(vars.accent, [vars['accent-fg'], vars.bg, vars.fg]);
  if (onAccent) derived['on-accent'] = onAccent;
  const onDanger = readableTextOn(vars.danger, ['#ffffff', vars.bg, vars.fg]);
  if (onDanger) derived['on-danger'] = onDanger;
  return derived;
}
