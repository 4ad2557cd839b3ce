// The wallpaper table: each picture drawn once, at load, into a CSS image value.

import { svgWallpaper } from './wallpaper-kit';
import { catPicture, dogPicture, lightningPicture, moonPicture, rockiesPicture } from './wallpapers-nature';
import { americaPicture, burgersPicture, chessPicture, counterStrikePicture, pattayaPicture, sushiPicture } from './wallpapers-city';
import { amigaPicture, colecovisionPicture, marioPicture, msxPicture, zxSpectrumPicture } from './wallpapers-retro';

export { seededRandom, svgWallpaper } from './wallpaper-kit';

/** Skin id to the CSS image value of its wallpaper (all 1200 by 800). */
export const skinWallpapers: Readonly<Record<string, string>> = Object.freeze({
  moon: svgWallpaper(moonPicture()),
  america: svgWallpaper(americaPicture()),
  pattaya: svgWallpaper(pattayaPicture()),
  burgers: svgWallpaper(burgersPicture()),
  sushi: svgWallpaper(sushiPicture()),
  amiga: svgWallpaper(amigaPicture()),
  msx: svgWallpaper(msxPicture()),
  colecovision: svgWallpaper(colecovisionPicture()),
  'zx-spectrum': svgWallpaper(zxSpectrumPicture()),
  catlife: svgWallpaper(catPicture()),
  doglife: svgWallpaper(dogPicture()),
  mario: svgWallpaper(marioPicture()),
  cs: svgWallpaper(counterStrikePicture()),
  chess: svgWallpaper(chessPicture()),
  rockies: svgWallpaper(rockiesPicture()),
  lightning: svgWallpaper(lightningPicture()),
});
