// The flags of the interface languages: small inline SVG pictures for the top bar's
// language button and the rows of the language picker. Each is drawn on a 30 by 20 view box
// from a few primitives, so the whole set stays a few hundred bytes of markup.

/** Markup of one shape inside a flag. */
type Shape = string;

// Numbers are written with at most three decimals; finer detail is invisible at 21x14.
function num(value: number): string {
  return String(Math.round(value * 1000) / 1000);
}

function rect(x: number, y: number, width: number, height: number, fill: string): Shape {
  return `<rect x="${num(x)}" y="${num(y)}" width="${num(width)}" height="${num(height)}" fill="${fill}"/>`;
}

function field(fill: string): Shape {
  return rect(0, 0, 30, 20, fill);
}

function disc(cx: number, cy: number, r: number, fill: string): Shape {
  return `<circle cx="${num(cx)}" cy="${num(cy)}" r="${num(r)}" fill="${fill}"/>`;
}

/**
 * Horizontal bands, top to bottom, with optional weights (all 1 by default). Each band is
 * drawn 0.05 taller than its share so that no seam shows between neighbours.
 */
export function horizontalBands(colours: readonly string[], weights: readonly number[] = colours.map(() => 1)): Shape {
  const total = weights.reduce((sum, weight) => sum + weight, 0);
  let top = 0;
  return colours
    .map((colour, k) => {
      const share = (20 * (weights[k] ?? 1)) / total;
      const band = rect(0, top, 30, share + 0.05, colour);
      top += share;
      return band;
    })
    .join('');
}

/** Three vertical bands, each 10.05 wide so that no seam shows. */
export function verticalBands(colours: readonly [string, string, string]): Shape {
  return colours.map((colour, k) => rect(k * 10, 0, 10.05, 20, colour)).join('');
}

/**
 * A five-pointed star centred on (x, y) with outer radius r: ten points, point i at angle
 * -π/2 + rotation + i·π/5, on radius r for even i and 0.4·r for odd i.
 */
export function star(x: number, y: number, r: number, fill: string, rotation = 0): Shape {
  const points: string[] = [];
  for (let i = 0; i < 10; i++) {
    const angle = -Math.PI / 2 + rotation + (i * Math.PI) / 5;
    const radius = i % 2 === 0 ? r : 0.4 * r;
    points.push(`${(x + radius * Math.cos(angle)).toFixed(2)},${(y + radius * Math.sin(angle)).toFixed(2)}`);
  }
  return `<polygon points="${points.join(' ')}" fill="${fill}"/>`;
}

/** A trigram mark of three black bars, moved to (x, y) and turned by `degrees`. */
export function trigram(x: number, y: number, degrees: number): Shape {
  const bars = [-1.9, -0.4, 1.1].map((top) => `<rect x="-2.2" y="${top}" width="4.4" height="0.8"/>`).join('');
  return `<g transform="translate(${num(x)} ${num(y)}) rotate(${num(degrees)})" fill="#000">${bars}</g>`;
}

function svg(...shapes: Shape[]): string {
  return (
    '<svg class="flag" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20" width="21" height="14" ' +
    `aria-hidden="true" preserveAspectRatio="none">${shapes.join('')}</svg>`
  );
}

const white = '#FFFFFF';

/** The flag of each interface language, as SVG markup, by language code. */
export const languageFlags: Readonly<Record<string, string>> = Object.freeze({
  en: svg(
    field('#012169'),
    '<path d="M0 0L30 20M30 0L0 20" stroke="#FFFFFF" stroke-width="4"/>',
    '<path d="M0 0L30 20M30 0L0 20" stroke="#C8102E" stroke-width="1.6"/>',
    '<path d="M15 0V20M0 10H30" stroke="#FFFFFF" stroke-width="6"/>',
    '<path d="M15 0V20M0 10H30" stroke="#C8102E" stroke-width="3.4"/>',
  ),
  zh: svg(
    field('#DE2910'),
    star(6, 6, 3.6, '#FFDE00'),
    star(11.5, 2.6, 1.1, '#FFDE00'),
    star(13.4, 5, 1.1, '#FFDE00'),
    star(13.4, 8.2, 1.1, '#FFDE00'),
    star(11.5, 10.4, 1.1, '#FFDE00'),
  ),
  hi: svg(
    horizontalBands(['#FF9933', white, '#138808']),
    '<circle cx="15" cy="10" r="2.6" fill="none" stroke="#000080" stroke-width="0.9"/>',
  ),
  es: svg(horizontalBands(['#AA151B', '#F1BF00', '#AA151B'], [1, 2, 1])),
  fr: svg(verticalBands(['#0055A4', white, '#EF4135'])),
  ar: svg(
    field('#006C35'),
    '<path d="M7 7.2H23M9 13.2H21.6" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>',
  ),
  bn: svg(field('#006A4E'), disc(13.5, 10, 6, '#F42A41')),
  pt: svg(
    field('#009C3B'),
    '<polygon points="2.4,10 15,2 27.6,10 15,18" fill="#FFDF00"/>',
    disc(15, 10, 4.4, '#002776'),
  ),
  ru: svg(horizontalBands([white, '#0039A6', '#D52B1E'])),
  id: svg(horizontalBands(['#CE1126', white])),
  ur: svg(
    field('#01411C'),
    rect(0, 0, 7.5, 20, white),
    disc(18.6, 10, 5.4, white),
    disc(20.2, 8.7, 4.6, '#01411C'),
    star(21.6, 7.4, 1.9, white, 0.5),
  ),
  de: svg(horizontalBands(['#000000', '#DD0000', '#FFCE00'])),
  ja: svg(field(white), disc(15, 10, 6, '#BC002D')),
  tr: svg(field('#E30A17'), disc(11, 10, 5, white), disc(12.3, 10, 4, '#E30A17'), star(17.8, 10, 2.4, white, -0.3)),
  ko: svg(
    field(white),
    disc(15, 10, 5, '#0047A0'),
    '<path d="M10 10a5 5 0 0 1 10 0a2.5 2.5 0 0 1-5 0a2.5 2.5 0 0 0-5 0z" fill="#CD2E3A"/>',
    trigram(6.2, 4.6, -56),
    trigram(23.8, 15.4, -56),
    trigram(23.8, 4.6, 56),
    trigram(6.2, 15.4, 56),
  ),
  vi: svg(field('#DA251D'), star(15, 10.4, 6, '#FFFF00')),
  it: svg(verticalBands(['#009246', white, '#CE2B37'])),
  pl: svg(horizontalBands([white, '#DC143C'])),
  uk: svg(horizontalBands(['#0057B7', '#FFD700'])),
  nl: svg(horizontalBands(['#AE1C28', white, '#21468B'])),
});

/** The flag markup of `code`; the English flag for a code without one. */
export function flagFor(code: string): string {
  return Object.prototype.hasOwnProperty.call(languageFlags, code) ? languageFlags[code]! : languageFlags.en!;
}
