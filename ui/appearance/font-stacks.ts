// Builders of the font stacks and brand rules that skins use.

import { familyList, MONO_SCRIPT_FAMILIES } from './script-fonts';
import { baseSkinVars } from './skin-types';

/** The interface stack behind every skin's own families (script-specific system fonts last). */
export const BASE_UI_STACK = baseSkinVars['font-ui'];

/** What follows a skin's own monospace families (script-specific system fonts before the generic). */
export const MONO_FALLBACK = `'JetBrains Mono', ui-monospace, ${familyList(MONO_SCRIPT_FAMILIES)}, monospace`;

const quoted = (families: readonly string[]): string => families.map((family) => `'${family}'`).join(', ');

/** `families` in single quotes, joined by ", ", followed by ", " and the base interface stack. */
export function uiFontStack(...families: string[]): string {
  return `${quoted(families)}, ${BASE_UI_STACK}`;
}

/** `families` in single quotes, joined by ", ", followed by the JetBrains Mono and script fallbacks. */
export function monoFontStack(...families: string[]): string {
  return `${quoted(families)}, ${MONO_FALLBACK}`;
}

/** A rule giving the brand name `family` ahead of the interface stack, plus `extra` declarations. */
export function brandFontCss(family: string, extra = ''): string {
  return `.brand { font-family: '${family}', var(--font-ui); ${extra} }`;
}
