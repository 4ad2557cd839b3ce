// Font metrics of the widget: the monospace family in force, the width of one character cell
// and the line height that follows from the font size.

/**
 * Normalises a CSS font-family list: each name trimmed and stripped of one leading and one
 * trailing quotation mark, joined with ", ". An empty value gives "monospace".
 */
export function fontFamilyOf(value: string): string {
  if (value.trim() === '') return 'monospace';
  return value
    .split(',')
    .map((name) => name.trim().replace(/^["']/, '').replace(/["']$/, ''))
    .join(', ');
}

/** Line height for a font size: 1.55 times it, halves rounding up (15 px gives 23). */
export function lineHeightFor(fontSize: number): number {
  return Math.floor(fontSize * 1.55 + 0.5);
}

/**
 * Advance width of "M" at `fontSize` px in `family`, or `fallback` when there is no context or
 * it measures nothing.
 */
export function measureCharWidth(
  ctx: CanvasRenderingContext2D | null,
  fontSize: number,
  family: string,
  fallback: number,
): number {
  if (!ctx) return fallback;
  try {
    ctx.font = `${fontSize}px ${family}`;
    const w = ctx.measureText('M').width;
    return w > 0 ? w : fallback;
  } catch {
    return fallback;
  }
}

/** A 2-D context of an off-screen canvas for measuring text, or null when none can be had. */
export function createMeasureContext(doc: Document): CanvasRenderingContext2D | null {
  try {
    return doc.createElement('canvas').getContext('2d');
  } catch {
    return null;
  }
}
