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
  ctx: MeasureContext | null,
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

/** A 2-D drawing context that can measure text. */
export type MeasureContext = CanvasRenderingContext2D;

// One measuring context per page serves every editor in it.
const contexts = new WeakMap<Document, MeasureContext | null>();

/**
 * A 2-D context of an off-screen canvas for measuring text, shared by the editors of `doc`, or
 * null when the web view cannot give one.
 */
export function createMeasureContext(doc: Document): MeasureContext | null {
  if (contexts.has(doc)) return contexts.get(doc) ?? null;
  let ctx: MeasureContext | null = null;
  try {
    // A canvas element that never enters the page: unlike a worker-style canvas it resolves
    // the page's own web fonts in every engine.
    ctx = doc.createElement('canvas').getContext('2d');
  } catch {
    ctx = null;
  }
  contexts.set(doc, ctx ?? null);
  return ctx ?? null;
}
