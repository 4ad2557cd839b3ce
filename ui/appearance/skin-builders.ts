// Small helpers that the skin data uses to write gradients and wallpaper backgrounds.

import type { LazySkinValue } from './skin-types';
import { wallpaperImage, wallpaperPictures } from './wallpapers';

/** A vertical linear gradient from `top` to `bottom`. */
export function vGradient(top: string, bottom: string): string {
  return `linear-gradient(180deg, ${top} 0%, ${bottom} 100%)`;
}

/** The rgba() text of the hex colour `hex` (#rrggbb) at opacity `alpha`. */
export function withAlpha(hex: string, alpha: number): string {
  const n = parseInt(hex.slice(1), 16);
  return `rgba(${(n >> 16) & 255},${(n >> 8) & 255},${n & 255},${alpha})`;
}

/** The wallpaper of skin `id`, covering the window, in front of a vertical gradient; drawn when read. */
export function wallpaperBackground(id: string, top: string, bottom: string): LazySkinValue {
  if (!(id in wallpaperPictures)) throw new Error(`No wallpaper is drawn for the skin "${id}".`);
  return () => `${wallpaperImage(id)} center / cover no-repeat, ${vGradient(top, bottom)}`;
}

/** A surface gradient that lets a wallpaper show faintly through (94-98% opaque). */
export function veiledSurface(top: string, bottom: string, alpha = 0.96): string {
  return vGradient(withAlpha(top, alpha), withAlpha(bottom, Math.min(0.98, alpha + 0.02)));
}
