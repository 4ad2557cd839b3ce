// Where the menu overlay's drop-down goes: under its menu's name, but always whole inside the
// window. A drop-down that would run past the right edge moves left; one taller than the room
// below the names scrolls. Positions are worked out in the overlay's own CSS pixels, since
// under the page's own zoom the measured rectangles count screen pixels instead.

/** A rectangle as measured on screen. */
export interface ScreenBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

/** The drop-down's place: left and top edges and the most height it may take, in CSS pixels. */
export interface DropPlace {
  left: number;
  top: number;
  maxHeight: number;
}

/**
 * The place of a drop-down `dropWidth` wide (CSS pixels) in an overlay `overlayWidth` ×
 * `overlayHeight` (CSS pixels) whose screen pixels are `scale` times its CSS ones: under
 * `name` (the name's screen box, or null), `gap` below the bar's bottom `barBottom` (screen),
 * and at least `margin` from the window's edges.
 */
export function dropPlace(
  name: ScreenBox | null,
  barBottom: number,
  dropWidth: number,
  overlay: { width: number; height: number; scale: number },
  gap: number,
  margin: number,
): DropPlace {
  const scale = overlay.scale > 0 ? overlay.scale : 1;
  const wanted = name && name.width > 0 ? name.left / scale : margin;
  const left = Math.max(margin, Math.min(wanted, overlay.width - margin - dropWidth));
  const top = barBottom / scale + gap;
  return { left, top, maxHeight: Math.max(0, overlay.height - top - margin) };
}

/** How many screen pixels one CSS pixel of `el` takes (1 unless the page zooms itself). */
export function screenScale(el: HTMLElement): number {
  const width = el.offsetWidth;
  return width > 0 ? el.getBoundingClientRect().width / width : 1;
}
