// Wallpapers of home computers, a game console and a platform game.

import { num, seededRandom } from './wallpaper-kit';

const GLOW_FILTER =
  '<filter id="glow" x="-20%" y="-40%" width="140%" height="180%"><feGaussianBlur stdDeviation="8" result="b"/><feMerge><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter>';

// A desktop window with a striped title bar, a close box and a depth gadget.
function desktopWindow(x: number, y: number, w: number, h: number, title: string): string {
  return (
    `<g transform="translate(${x} ${y})"><rect width="${w}" height="${h}" fill="#ffffff" stroke="#000000" stroke-width="2"/>` +
    `<rect width="${w}" height="24" fill="#0055aa"/><path d="M30,7H${w - 60}M30,12H${w - 60}M30,17H${w - 60}" stroke="#ffffff" stroke-width="1.5" opacity=".55"/>` +
    `<rect x="6" y="5" width="14" height="14" fill="#ffffff" stroke="#000" stroke-width="1.5"/><rect x="10" y="9" width="6" height="6" fill="#000"/>` +
    `<rect x="${w - 44}" y="5" width="16" height="14" fill="#ffffff" stroke="#000"/><rect x="${w - 24}" y="5" width="16" height="14" fill="#ff8800" stroke="#000"/>` +
    `<rect x="40" y="4" width="${title.length * 9 + 12}" height="16" fill="#ffffff"/><text x="46" y="17" font-family="monospace" font-size="14" fill="#000">${title}</text></g>`
  );
}

// A floppy disk icon with its label underneath.
function diskIcon(x: number, y: number, label: string): string {
  return (
    `<g transform="translate(${x} ${y})"><rect width="48" height="48" rx="3" fill="#0055aa" stroke="#000" stroke-width="2"/>` +
    '<rect x="10" y="2" width="26" height="16" fill="#ffffff"/><rect x="28" y="4" width="6" height="12" fill="#0055aa"/><rect x="8" y="26" width="32" height="20" fill="#ff8800"/>' +
    `<text x="24" y="70" text-anchor="middle" font-family="monospace" font-size="14" fill="#000" font-weight="700">${label}</text></g>`
  );
}

/** A retro computer desktop: windows with title bars, disk icons with labels and a checkered ball. */
export function amigaPicture(): string {
  // The ball: a clipped grid of red and white squares, bent by a shading gradient.
  let squares = '';
  for (let r = 0; r < 8; r++) for (let c = 0; c < 8; c++) if ((r + c) % 2 === 0) squares += `M${c * 30 - 120},${r * 30 - 120}h30v30h-30z`;
  return (
    '<defs><clipPath id="ball"><circle r="116"/></clipPath><radialGradient id="shade" cx=".38" cy=".32" r=".75"><stop offset="0" stop-color="#fff" stop-opacity=".35"/><stop offset=".7" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity=".35"/></radialGradient></defs>' +
    desktopWindow(90, 220, 420, 260, 'System') +
    desktopWindow(560, 420, 380, 240, 'Work') +
    diskIcon(130, 276, 'Disk 1') +
    diskIcon(230, 276, 'Utilities') +
    diskIcon(360, 276, 'Prefs') +
    diskIcon(600, 476, 'Music') +
    diskIcon(720, 476, 'Paint') +
    diskIcon(980, 600, 'RAM') +
    '<g transform="translate(930 220) rotate(-18)">' +
    '<circle r="116" fill="#ffffff"/>' +
    `<g clip-path="url(#ball)"><path d="${squares}" fill="#e0102a" transform="scale(1.05 1)"/></g>` +
    '<circle r="116" fill="url(#shade)"/></g>' +
    '<ellipse cx="950" cy="372" rx="100" ry="14" fill="#000" opacity=".18"/>'
  );
}

/** A large glowing computer name over a BASIC prompt with a few text lines. */
export function msxPicture(): string {
  const lines = ['BASIC version 1.0', 'Copyright 1983', '28815 Bytes free', 'Ok', '10 SCREEN 2: COLOR 15,4,4', 'RUN', 'Ok'];
  return (
    `<defs>${GLOW_FILTER}</defs>` +
    '<text x="600" y="300" text-anchor="middle" font-family="Arial Black, Arial, sans-serif" font-weight="900" font-size="230" letter-spacing="18" fill="#d8e4ff" filter="url(#glow)" opacity=".9">MSX</text>' +
    `<g font-family="monospace" font-size="28" fill="#e8eeff" opacity=".85">${lines.map((line, i) => `<text x="160" y="${420 + i * 40}">${line}</text>`).join('')}</g>` +
    '<rect x="160" y="678" width="18" height="28" fill="#e8eeff" opacity=".9"/>'
  );
}

/** A game console's name with glow over a dome of rainbow rings. */
export function colecovisionPicture(): string {
  const colours = ['#ff3b30', '#ff9500', '#ffcc00', '#34c759', '#00a2ff', '#5856d6', '#af52de'];
  const rings = colours
    .map((colour, i) => {
      const r = 520 - i * 44;
      return `<path d="M${600 - r},820A${r},${r} 0 0 1 ${600 + r},820" stroke="${colour}" stroke-width="30" fill="none" opacity=".75"/>`;
    })
    .join('');
  return (
    `<defs>${GLOW_FILTER}</defs>` +
    rings +
    '<text x="600" y="210" text-anchor="middle" font-family="Arial, sans-serif" font-style="italic" font-weight="700" font-size="104" letter-spacing="4" fill="#ffffff" filter="url(#glow)">COLECOVISION</text>'
  );
}

/** A fine grid, four diagonal colour stripes, a two-line BASIC listing and a glowing name. */
export function zxSpectrumPicture(): string {
  const colours = ['#d8281c', '#f0c800', '#2cb82c', '#1cb8d8'];
  const stripes = colours.map((colour, i) => `<path d="M${760 + i * 56},800L${1200},${360 + i * 56}L1200,${416 + i * 56}L${816 + i * 56},800Z" fill="${colour}"/>`).join('');
  return (
    `<defs>${GLOW_FILTER}<pattern id="grid" width="20" height="20" patternUnits="userSpaceOnUse"><path d="M20,0H0V20" fill="none" stroke="#ffffff" stroke-width=".6" opacity=".09"/></pattern></defs>` +
    '<rect width="1200" height="800" fill="url(#grid)"/>' +
    stripes +
    '<g font-family="monospace" font-size="30" fill="#e8e8e8" opacity=".88"><text x="120" y="520">10 PRINT &quot;HELLO, WORLD&quot;</text><text x="120" y="562">20 GOTO 10</text></g>' +
    '<text x="120" y="300" font-family="Arial, sans-serif" font-weight="700" font-size="110" fill="#ffffff" filter="url(#glow)">ZX <tspan font-style="italic" font-weight="400">Spectrum</tspan></text>'
  );
}

// A cloud made of overlapping circles.
function cloud(x: number, y: number, s: number): string {
  return `<g transform="translate(${x} ${y}) scale(${s})"><circle cx="0" cy="0" r="30"/><circle cx="36" cy="-16" r="38"/><circle cx="76" cy="0" r="30"/><rect x="0" y="0" width="76" height="30"/></g>`;
}

// A bush made of three green humps.
function bush(x: number, y: number, s: number): string {
  return `<g transform="translate(${x} ${y}) scale(${s})"><circle cx="0" cy="0" r="34"/><circle cx="44" cy="-18" r="42"/><circle cx="90" cy="0" r="34"/><rect x="0" y="0" width="90" height="34"/></g>`;
}

/** Clouds, green bushes, brick rows and a question block. */
export function marioPicture(): string {
  const rnd = seededRandom(71);
  let clouds = '';
  for (let i = 0; i < 5; i++) clouds += cloud(80 + i * 240 + rnd() * 60, 90 + rnd() * 160, 0.8 + rnd() * 0.6);
  return (
    '<defs><pattern id="bricks" width="64" height="32" patternUnits="userSpaceOnUse"><rect width="64" height="32" fill="#c4561c"/>' +
    '<path d="M0,1H64M0,17H64M16,1V17M48,17V32" stroke="#3a1606" stroke-width="3"/></pattern></defs>' +
    `<g fill="#ffffff" opacity=".95">${clouds}</g>` +
    `<g fill="#3cb043">${bush(140, 660, 1)}${bush(560, 672, 0.8)}${bush(980, 656, 1.2)}</g>` +
    '<rect x="0" y="704" width="1200" height="96" fill="url(#bricks)"/>' +
    '<rect x="300" y="420" width="192" height="64" fill="url(#bricks)"/><rect x="556" y="420" width="64" height="64" fill="url(#bricks)"/>' +
    '<g transform="translate(492 420)"><rect width="64" height="64" fill="#f8b800" stroke="#3a1606" stroke-width="3"/>' +
    '<g fill="#3a1606"><rect x="6" y="6" width="6" height="6"/><rect x="52" y="6" width="6" height="6"/><rect x="6" y="52" width="6" height="6"/><rect x="52" y="52" width="6" height="6"/></g>' +
    '<text x="32" y="50" text-anchor="middle" font-family="Arial Black, Arial, sans-serif" font-weight="900" font-size="44" fill="#3a1606">?</text></g>' +
    `<rect x="${num(0)}" y="700" width="1200" height="4" fill="#3a1606"/>`
  );
}
