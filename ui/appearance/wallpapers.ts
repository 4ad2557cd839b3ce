// The wallpaper table: each picture drawn once, when its skin is first used, into a CSS image value.

import { svgWallpaper } from './wallpaper-kit';
import { catPicture, dogPicture, lightningPicture, moonPicture, rockiesPicture } from './wallpapers-nature';
import { americaPicture, burgersPicture, chessPicture, counterStrikePicture, pattayaPicture, sushiPicture } from './wallpapers-city';
import { amigaPicture, colecovisionPicture, marioPicture, msxPicture, zxSpectrumPicture } from './wallpapers-retro';

export { seededRandom, svgWallpaper } from './wallpaper-kit';

/** Skin id to the drawing of its wallpaper (all 1200 by 800). */
export const wallpaperPictures: Readonly<Record<string, () => string>> = Object.freeze({
  moon: moonPicture,
  america: americaPicture,
  pattaya: pattayaPicture,
  burgers: burgersPicture,
  sushi: sushiPicture,
  amiga: amigaPicture,
  msx: msxPicture,
  colecovision: colecovisionPicture,
  'zx-spectrum': zxSpectrumPicture,
  catlife: catPicture,
  doglife: dogPicture,
  mario: marioPicture,
  cs: counterStrikePicture,
  chess: chessPicture,
  rockies: rockiesPicture,
  lightning: lightningPicture,
});

const drawn = new Map<string, string>();

/** The CSS image value of skin `id`'s wallpaper, drawn on first use. */
export function wallpaperImage(id: string): string {
  let image = drawn.get(id);
  if (image === undefined) {
    const picture = wallpaperPictures[id];
    if (!picture) throw new Error(`No wallpaper is drawn for the skin "${id}".`);
    image = svgWallpaper(picture());
    drawn.set(id, image);
  }
  return image;
}
