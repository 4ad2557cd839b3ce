// The built-in catalogue: the skin data in picker order, merged over the base variables
// and the font table once, when the front end loads. A wallpaper is drawn only when its skin's
// variables are first read: drawing all of them held every start of the page.

import { classicSkins } from './skins-classic';
import { nightSkins } from './skins-nights';
import { pictureSkins } from './skins-pictures';
import { playfulSkins } from './skins-playful';
import { seasonSkins } from './skins-seasons';
import { skinFonts, type SkinFontEntry } from './skin-fonts';
import { baseSkinVars, type Skin, type SkinSource } from './skin-types';

/** Makes the catalogue record of `source`: base variables, its own, then its font entry. */
export function buildSkin(source: SkinSource, fonts: SkinFontEntry | undefined): Skin {
  const vars: Record<string, string> = { ...baseSkinVars };
  for (const [name, value] of Object.entries(source.vars)) {
    if (typeof value === 'function') Object.defineProperty(vars, name, { enumerable: true, get: value });
    else if (value !== undefined) vars[name] = value;
  }
  let css = source.css;
  if (fonts) {
    if (fonts.ui !== undefined) vars['font-ui'] = fonts.ui;
    if (fonts.mono !== undefined) vars['font-mono'] = fonts.mono;
    if (fonts.size !== undefined) vars['font-size'] = fonts.size;
    if (fonts.css !== undefined) css = css ? `${css}\n${fonts.css}` : fonts.css;
  }
  const skin: Skin = { id: source.id, name: source.name, dark: source.dark, vars };
  if (css !== undefined) skin.css = css;
  return skin;
}

/** The 55 built-in skins in picker order; the house pair comes first. */
export const skinCatalogue: readonly Skin[] = Object.freeze(
  [...classicSkins, ...playfulSkins, ...seasonSkins, ...nightSkins, ...pictureSkins].map((source) =>
    Object.freeze(buildSkin(source, skinFonts[source.id])),
  ),
);
