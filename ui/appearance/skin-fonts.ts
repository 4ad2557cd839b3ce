// The font table: each skin's interface and monospace families, its base text size and
// any font rules of its own (brand lettering, titles). Applied over the catalogue once.

import { brandFontCss, monoFontStack, uiFontStack } from './font-stacks';

/** Font settings of one skin; each entry replaces or extends what the skin has. */
export interface SkinFontEntry {
  /** Replaces `font-ui`. */
  ui?: string;
  /** Replaces `font-mono`. */
  mono?: string;
  /** Replaces `font-size`. */
  size?: string;
  /** Appended to the skin's style text. */
  css?: string;
}

const pixelTitles =
  ".brand, .dlg-title, .btn, .tb-btn { font-family: 'Press Start 2P', var(--font-ui); font-size: 10px; line-height: 1.6; }\n" +
  // The pixel face is wide: a tighter top bar keeps every button in view.
  '.topbar { gap: 8px; } .tb-btn { padding: 0 7px; } .mb { padding: 3px 6px; }';

/** Skin id to its font settings. */
export const skinFonts: Readonly<Record<string, SkinFontEntry>> = Object.freeze({
  tcblack: { ui: uiFontStack('Segoe UI'), mono: monoFontStack('Consolas'), size: '15px' },
  harbor: { ui: uiFontStack('IBM Plex Sans Variable') },
  daylight: { ui: uiFontStack('Source Sans 3 Variable'), size: '14.5px' },
  nord: { ui: uiFontStack('Nunito Sans Variable') },
  dracula: { ui: uiFontStack('Fira Sans') },
  solarized: { ui: uiFontStack('Source Sans 3 Variable'), size: '14.5px' },
  classic: { ui: uiFontStack('IBM Plex Mono'), mono: monoFontStack('IBM Plex Mono'), size: '13px' },
  terminal: { ui: uiFontStack('Share Tech Mono'), mono: monoFontStack('Share Tech Mono') },
  matrix: { ui: uiFontStack('Share Tech Mono'), mono: monoFontStack('Share Tech Mono') },
  linux: { ui: uiFontStack('Ubuntu Mono'), mono: monoFontStack('Ubuntu Mono'), size: '15.5px' },
  cartoon: { ui: uiFontStack('Comic Neue'), size: '15.5px', css: brandFontCss('Comic Neue', 'font-weight: 700; font-size: 18px;') },
  highvis: { ui: uiFontStack('Atkinson Hyperlegible'), size: '19px' },
  western: { ui: uiFontStack('Roboto Slab Variable'), mono: monoFontStack('Courier Prime'), size: '14.5px', css: brandFontCss('Rye', 'font-size: 17px; font-weight: 400;') },
  aquamarine: { ui: uiFontStack('Nunito Variable') },
  mars: { ui: uiFontStack('Exo 2 Variable'), css: brandFontCss('Orbitron Variable', 'letter-spacing: .12em;') },
  chocolate: { ui: uiFontStack('Alegreya Sans'), size: '15px', css: brandFontCss('Playfair Display Variable', 'font-style: italic; font-size: 17px;') },
  tropical: { ui: uiFontStack('Poppins') },
  rainy: { ui: uiFontStack('Work Sans Variable') },
  france: { ui: uiFontStack('Montserrat Variable'), size: '13.5px', css: brandFontCss('Playfair Display Variable', 'font-style: italic; font-size: 16px;') },
  pizza: { ui: uiFontStack('Fredoka Variable'), size: '14.5px' },
  rockies: { ui: uiFontStack('Cabin Variable') },
  iceland: { ui: uiFontStack('Manrope Variable') },
  swamps: { ui: uiFontStack('Barlow'), size: '14.5px' },
  nude: { ui: uiFontStack('DM Sans Variable'), css: brandFontCss('Playfair Display Variable', 'font-size: 16px;') },
  sugar: { ui: uiFontStack('Baloo 2 Variable'), size: '15px' },
  halloween: { ui: uiFontStack('Rubik Variable'), css: brandFontCss('Creepster', 'font-size: 19px; letter-spacing: .04em;') },
  christmas: { ui: uiFontStack('Merriweather Sans Variable'), size: '13.5px', css: brandFontCss('Mountains of Christmas', 'font-size: 19px; font-weight: 700;') },
  easter: { ui: uiFontStack('Quicksand Variable'), css: 'body { font-weight: 500; }' },
  lightning: { ui: uiFontStack('Titillium Web'), size: '14.5px' },
  metallic: { ui: uiFontStack('Saira Variable') },
  underwater: { ui: uiFontStack('Lexend Variable'), size: '13.5px' },
  aliens: {
    ui: uiFontStack('Space Grotesk Variable'),
    css: `${brandFontCss('Orbitron Variable', 'letter-spacing: .14em;')}\n.dlg-title { font-family: 'Orbitron Variable', var(--font-ui); letter-spacing: .08em; }`,
  },
  bloody: { ui: uiFontStack('Libre Franklin Variable'), size: '13.5px', css: brandFontCss('Nosifer', 'font-size: 15px; font-weight: 400;') },
  channel: { ui: uiFontStack('Jost Variable'), size: '14.5px' },
  lightblue: { ui: uiFontStack('Figtree Variable') },
  sunny: { ui: uiFontStack('Nunito Variable') },
  purplerain: { ui: uiFontStack('Outfit Variable') },
  rainforest: { ui: uiFontStack('Signika Variable') },
  '8bit': { ui: uiFontStack('VT323'), mono: monoFontStack('VT323'), size: '19px', css: pixelTitles },
  moon: { ui: uiFontStack('DM Sans Variable'), size: '14.5px' },
  america: { ui: uiFontStack('Libre Franklin Variable') },
  pattaya: { ui: uiFontStack('Outfit Variable'), size: '14.5px' },
  burgers: { ui: uiFontStack('Baloo 2 Variable'), size: '14.5px' },
  sushi: { ui: uiFontStack('Jost Variable'), size: '14.5px' },
  amiga: { ui: uiFontStack('IBM Plex Sans Variable'), size: '13.5px' },
  msx: { ui: uiFontStack('VT323'), size: '18px' },
  colecovision: { ui: uiFontStack('Share Tech Mono'), mono: monoFontStack('Share Tech Mono') },
  'zx-spectrum': { ui: uiFontStack('Share Tech Mono'), mono: monoFontStack('Share Tech Mono') },
  catlife: { ui: uiFontStack('Nunito Variable'), size: '14.5px' },
  doglife: { ui: uiFontStack('Nunito Variable'), size: '14.5px' },
  mario: { ui: uiFontStack('Baloo 2 Variable'), size: '15px' },
  cs: { ui: uiFontStack('Barlow') },
  chess: { ui: uiFontStack('DM Sans Variable'), size: '14.5px', css: brandFontCss('Playfair Display Variable', 'font-size: 16px;') },
});

/** The 44 families shipped as web fonts: every family that a skin names, except system fonts. */
export const webFontFamilies: readonly string[] = [
  'Inter', 'JetBrains Mono', 'IBM Plex Sans Variable', 'Source Sans 3 Variable', 'Nunito Sans Variable', 'Fira Sans',
  'Roboto Slab Variable', 'Nunito Variable', 'Exo 2 Variable', 'Alegreya Sans', 'Poppins', 'Work Sans Variable',
  'Montserrat Variable', 'Fredoka Variable', 'Cabin Variable', 'Manrope Variable', 'Barlow', 'DM Sans Variable',
  'Baloo 2 Variable', 'Rubik Variable', 'Merriweather Sans Variable', 'Quicksand Variable', 'Titillium Web',
  'Saira Variable', 'Lexend Variable', 'Space Grotesk Variable', 'Libre Franklin Variable', 'Jost Variable',
  'Figtree Variable', 'Outfit Variable', 'Signika Variable', 'Comic Neue', 'Atkinson Hyperlegible', 'IBM Plex Mono',
  'Share Tech Mono', 'Ubuntu Mono', 'VT323', 'Press Start 2P', 'Rye', 'Creepster', 'Mountains of Christmas',
  'Orbitron Variable', 'Nosifer', 'Playfair Display Variable',
];
