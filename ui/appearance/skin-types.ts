// The skin record and the variable names every skin is made of.

import { familyList, MONO_SCRIPT_FAMILIES, UI_SCRIPT_FAMILIES } from './script-fonts';

/** One skin: a named set of CSS custom properties plus optional extra style text. */
export interface Skin {
  /** Unique key; stored as the current skin. */
  id: string;
  /** Display name, shown as is. */
  name: string;
  /** Dark skin: picks the dark syntax palette, the dark colour scheme and the toggle's direction. */
  dark: boolean;
  /** Variable name (with or without the leading "--") to CSS value text. */
  vars: Record<string, string>;
  /** Extra style rules laid over the base style sheet. */
  css?: string;
}

/** The variables every skin starts from; a skin's own `vars` override them. */
export const baseSkinVars: Readonly<Record<string, string>> = Object.freeze({
  'font-ui': `'Inter', system-ui, -apple-system, ${familyList(UI_SCRIPT_FAMILIES)}, sans-serif`,
  'font-mono': `'JetBrains Mono', ui-monospace, 'Cascadia Code', Menlo, ${familyList(MONO_SCRIPT_FAMILIES)}, monospace`,
  'font-size': '14px',
  'row-h': '27px',
  radius: '10px',
  'radius-sm': '6px',
  gap: '10px',
});

/** The 26 colour and effect variables that every built-in skin sets itself. */
export const SKIN_COLOUR_VARS = [
  'bg', 'bg-alt', 'panel', 'panel-alt', 'fg', 'fg-dim', 'accent', 'accent-fg', 'cursor', 'cursor-fg',
  'cursor-off', 'marked', 'dir', 'border', 'header', 'status', 'dialog', 'danger', 'ok', 'shadow',
  'icon-dir', 'icon-arc', 'icon-img', 'icon-code', 'icon-media', 'icon-file',
] as const;

/** The 33 variables every built-in skin defines after the base merge. */
export const MANDATORY_SKIN_VARS: readonly string[] = [...Object.keys(baseSkinVars), ...SKIN_COLOUR_VARS];

/** Variables a skin may add; every rule that reads one has a fallback. */
export const OPTIONAL_SKIN_VARS = [
  'accent-soft', 'accent-hover', 'glow', 'glow-soft', 'track', 'app-bg', 'panel-bg', 'dialog-bg',
] as const;

/** A value drawn only when something reads it (a wallpaper picture, drawn for the skin in use). */
export type LazySkinValue = () => string;

/** A built-in skin before the base merge: its colour variables are all required. */
export interface SkinSource {
  id: string;
  name: string;
  dark: boolean;
  vars: Record<(typeof SKIN_COLOUR_VARS)[number], string> & Partial<Record<string, string | LazySkinValue>>;
  css?: string;
}
