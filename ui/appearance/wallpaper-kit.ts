// Building blocks of the drawn wallpapers: the seeded generator, number formatting, the SVG
// wrapper that turns markup into a CSS image value, and shapes shared by several pictures.
// Every random element takes its own fixed seed, so a picture is the same on every start.

/** Width and height of every wallpaper. */
export const WALL_W = 1200;
export const WALL_H = 800;

/** A seeded linear congruential generator: each call answers a number in [0, 1). */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

/** A coordinate rounded to the nearest tenth, as markup text. */
export function num(value: number): string {
  const rounded = Math.round(value * 10) / 10;
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

// encodeURIComponent leaves quotes and brackets alone; inside a CSS url("...") they would
// end the string or the function, so they are encoded too.
function encodeForCss(text: string): string {
  return encodeURIComponent(text).replace(/['()!*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}

/** The CSS image value url("data:image/svg+xml,...") of an SVG document holding `inner`. */
export function svgWallpaper(inner: string, width = WALL_W, height = WALL_H): string {
  const doc = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">${inner}</svg>`;
  return `url("data:image/svg+xml,${encodeForCss(doc)}")`;
}

/** A box of the picture. */
export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Options of a star field. */
export interface StarFieldOptions {
  count: number;
  seed: number;
  box: Box;
  radius: [number, number];
  colour: string;
  /** Each dot's opacity is this factor times 0.45..1. */
  opacity: number;
}

/** `count` dots, each drawing x, y, radius and opacity from the generator in that order. */
export function starField(o: StarFieldOptions): string {
  const rnd = seededRandom(o.seed);
  let dots = '';
  for (let i = 0; i < o.count; i++) {
    const x = o.box.x + rnd() * o.box.w;
    const y = o.box.y + rnd() * o.box.h;
    const r = o.radius[0] + rnd() * (o.radius[1] - o.radius[0]);
    const opacity = (o.opacity * (0.45 + 0.55 * rnd())).toFixed(2);
    dots += `<circle cx="${num(x)}" cy="${num(y)}" r="${num(r)}" opacity="${opacity}"/>`;
  }
  return `<g fill="${o.colour}">${dots}</g>`;
}

/** The path data of a five-pointed star of outer radius `r` centred on (cx, cy), point up. */
export function starPath(cx: number, cy: number, r: number): string {
  const points: string[] = [];
  for (let i = 0; i < 10; i++) {
    const radius = i % 2 === 0 ? r : r * 0.4;
    const angle = -Math.PI / 2 + (i * Math.PI) / 5;
    points.push(`${num(cx + radius * Math.cos(angle))},${num(cy + radius * Math.sin(angle))}`);
  }
  return `M${points.join('L')}Z`;
}

/** How a ridge profile is made. */
export type RidgeOptions =
  | { kind: 'sines'; seed: number; samples: number; waves: number; power: number; jitter?: number }
  | { kind: 'knots'; seed: number; samples: number; knots: number; jitter?: number };

/** A run of `samples` heights in 0..1 across the width, from seeded sines or seeded knots. */
export function ridgeProfile(o: RidgeOptions): number[] {
  const rnd = seededRandom(o.seed);
  const out: number[] = [];
  if (o.kind === 'sines') {
    const waves = Array.from({ length: o.waves }, () => ({ f: 1 + rnd() * 3, p: rnd() * Math.PI * 2, w: 0.3 + rnd() }));
    const total = waves.reduce((sum, wave) => sum + wave.w, 0);
    for (let i = 0; i < o.samples; i++) {
      const t = i / (o.samples - 1);
      const mean = waves.reduce((sum, wave) => sum + wave.w * Math.abs(Math.sin(wave.f * Math.PI * t + wave.p)), 0) / total;
      out.push(mean ** o.power);
    }
  } else {
    const knots = Array.from({ length: o.knots }, (_, i) =>
      i === 0 || i === o.knots - 1 ? 0.15 + 0.2 * rnd() : 0.25 + 0.75 * rnd() ** 1.35,
    );
    for (let i = 0; i < o.samples; i++) {
      const pos = (i / (o.samples - 1)) * (o.knots - 1);
      const k = Math.min(Math.floor(pos), o.knots - 2);
      const f = pos - k;
      out.push(knots[k] * (1 - f) + knots[k + 1] * f);
    }
  }
  if (o.jitter) {
    for (let i = 0; i < out.length; i++) out[i] = Math.max(0, Math.min(1, out[i] + (rnd() - 0.5) * o.jitter));
  }
  return out;
}

/** Where a profile stands in the picture: its base line and how high 1.0 reaches. */
export interface ProfilePlacement {
  base: number;
  height: number;
  width?: number;
}

/** The (x, y) points of `profile` spread evenly over the width. */
export function profilePoints(profile: readonly number[], at: ProfilePlacement): [number, number][] {
  const width = at.width ?? WALL_W;
  return profile.map((v, i) => [(i / (profile.length - 1)) * width, at.base - v * at.height]);
}

/** A closed path through the profile's points, down to and along the picture's bottom edge. */
export function profileArea(profile: readonly number[], at: ProfilePlacement, bottom = WALL_H): string {
  const points = profilePoints(profile, at);
  const width = at.width ?? WALL_W;
  return `M0,${bottom}L${points.map(([x, y]) => `${num(x)},${num(y)}`).join('L')}L${num(width)},${bottom}Z`;
}

/**
 * Snow on every peak of the profile that rises above `snowLine` (a y value): a light
 * triangle from the peak to where the slopes cross the line, its right half shaded.
 * Caps narrower than 12 units are left out.
 */
export function snowCaps(profile: readonly number[], at: ProfilePlacement, snowLine: number, light: string, shade: string): string {
  const points = profilePoints(profile, at);
  let out = '';
  for (let i = 1; i < points.length - 1; i++) {
    const [px, py] = points[i];
    if (py >= snowLine || py > points[i - 1][1] || py > points[i + 1][1]) continue;
    let l = i;
    while (l > 0 && points[l - 1][1] < snowLine) l--;
    let r = i;
    while (r < points.length - 1 && points[r + 1][1] < snowLine) r++;
    const xl = points[l][0];
    const xr = points[r][0];
    if (xr - xl < 12) continue;
    const depth = Math.min(snowLine, py + (xr - xl) * 0.35);
    out += `<path d="M${num(px)},${num(py)}L${num(xl)},${num(depth)}L${num(px)},${num(depth - 6)}L${num(xr)},${num(depth)}Z" fill="${light}"/>`;
    out += `<path d="M${num(px)},${num(py)}L${num(px)},${num(depth - 6)}L${num(xr)},${num(depth)}Z" fill="${shade}"/>`;
  }
  return out;
}

/** The profile's height (a y value) at x, read between its samples. */
export function profileY(profile: readonly number[], at: ProfilePlacement, x: number): number {
  const width = at.width ?? WALL_W;
  const pos = Math.max(0, Math.min(1, x / width)) * (profile.length - 1);
  const k = Math.min(Math.floor(pos), profile.length - 2);
  const f = pos - k;
  return at.base - (profile[k] * (1 - f) + profile[k + 1] * f) * at.height;
}

/** A seeded row of `count` narrow tree triangles standing on the profile. */
export function trees(profile: readonly number[], at: ProfilePlacement, seed: number, count: number, size: [number, number], colour: string): string {
  const rnd = seededRandom(seed);
  const width = at.width ?? WALL_W;
  let d = '';
  for (let i = 0; i < count; i++) {
    const x = rnd() * width;
    const h = size[0] + rnd() * (size[1] - size[0]);
    const y = profileY(profile, at, x) + 4;
    const w = h * 0.28;
    d += `M${num(x)},${num(y - h)}L${num(x - w / 2)},${num(y)}L${num(x + w / 2)},${num(y)}Z`;
  }
  return `<path d="${d}" fill="${colour}"/>`;
}
