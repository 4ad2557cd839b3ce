// Wallpapers of flags, neon nights, food counters, a game screen and a chessboard.

import { num, seededRandom, starField, starPath, WALL_H, WALL_W } from './wallpaper-kit';

const NEON_FILTER =
  '<filter id="neon" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="6" result="b"/><feMerge><feMergeNode in="b"/><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter>';

/** A star field, rows of white stars, a large faint star and red stripes fading out below. */
export function americaPicture(): string {
  let rows = '';
  for (let row = 0; row < 5; row++) {
    for (let col = 0; col < 6; col++) {
      rows += starPath(90 + col * 84 + (row % 2) * 42, 120 + row * 56, 12);
    }
  }
  let stripes = '';
  for (let i = 0; i < 7; i++) {
    const y = 430 + i * 54;
    stripes += `<path d="M0,${y}C300,${y - 18} 600,${y + 18} 1200,${y - 6}L1200,${y + 27}C600,${y + 45} 300,${y + 9} 0,${y + 27}Z" fill="${i % 2 ? '#6e1020' : '#c8283c'}"/>`;
  }
  return (
    '<defs><linearGradient id="fade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity=".85"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>' +
    '<mask id="m"><rect x="0" y="400" width="1200" height="400" fill="url(#fade)"/></mask></defs>' +
    starField({ count: 180, seed: 23, box: { x: 0, y: 0, w: 1200, h: 400 }, radius: [0.4, 1.5], colour: '#ffffff', opacity: 0.8 }) +
    `<path d="${rows}" fill="#ffffff" opacity=".85"/>` +
    `<path d="${starPath(900, 230, 180)}" fill="#ffffff" opacity=".07"/>` +
    `<g mask="url(#m)">${stripes}</g>`
  );
}

// A skyline of random buildings with lit windows between y = top and the ground.
function skyline(seed: number, ground: number, heights: [number, number], body: string, lit: string[], litShare: number): string {
  const rnd = seededRandom(seed);
  let blocks = '';
  let windows = '';
  let x = -10;
  while (x < WALL_W) {
    const w = 44 + rnd() * 76;
    const h = heights[0] + rnd() * (heights[1] - heights[0]);
    const top = ground - h;
    blocks += `<rect x="${num(x)}" y="${num(top)}" width="${num(w)}" height="${num(h)}"/>`;
    for (let wy = top + 12; wy < ground - 16; wy += 18) {
      for (let wx = x + 8; wx < x + w - 12; wx += 14) {
        if (rnd() < litShare) windows += `<rect x="${num(wx)}" y="${num(wy)}" width="7" height="9" fill="${lit[Math.floor(rnd() * lit.length)]}"/>`;
      }
    }
    x += w + 2 + rnd() * 10;
  }
  return `<g fill="${body}">${blocks}</g><g opacity=".85">${windows}</g>`;
}

// Letters stacked in a vertical neon sign.
function verticalSign(x: number, y: number, word: string, colour: string): string {
  const h = word.length * 38 + 24;
  const letters = [...word].map((ch, i) => `<text x="${x + 22}" y="${y + 44 + i * 38}">${ch}</text>`).join('');
  return (
    `<rect x="${x}" y="${y}" width="44" height="${h}" rx="8" fill="#0a0614" stroke="${colour}" stroke-width="3"/>` +
    `<g fill="${colour}" font-family="Arial, sans-serif" font-weight="700" font-size="30" text-anchor="middle">${letters}</g>`
  );
}

// A palm tree: a leaning trunk and a crown of fronds.
function palm(x: number, ground: number, lean: number, colour: string): string {
  const topX = x + lean;
  const topY = ground - 300;
  let fronds = '';
  for (let i = 0; i < 7; i++) {
    const a = Math.PI * (1.05 + (i * 0.9) / 6);
    const ex = topX + Math.cos(a) * 150;
    const ey = topY + Math.sin(a) * 60 + 70;
    fronds += `M${num(topX)},${num(topY)}Q${num((topX + ex) / 2)},${num(topY - 50)} ${num(ex)},${num(ey)}Q${num((topX + ex) / 2)},${num(topY - 20)} ${num(topX)},${num(topY)}Z`;
  }
  return `<path d="M${x - 9},${ground}Q${x + lean * 0.2},${ground - 160} ${topX - 4},${topY}L${topX + 4},${topY}Q${x + lean * 0.2 + 12},${ground - 160} ${x + 9},${ground}Z" fill="${colour}"/><path d="${fronds}" fill="${colour}"/>`;
}

/** A night skyline with lit windows, three neon signs, two palm trees and a neon glow below. */
export function pattayaPicture(): string {
  return (
    `<defs>${NEON_FILTER}<linearGradient id="haze" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff3fb4" stop-opacity="0"/><stop offset="1" stop-color="#ff3fb4" stop-opacity=".45"/></linearGradient>` +
    '<linearGradient id="floor" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ff2bd6"/><stop offset=".5" stop-color="#00e5ff"/><stop offset="1" stop-color="#ff2bd6"/></linearGradient></defs>' +
    starField({ count: 70, seed: 7, box: { x: 0, y: 0, w: 1200, h: 300 }, radius: [0.4, 1.2], colour: '#ffd6f5', opacity: 0.6 }) +
    '<rect x="0" y="380" width="1200" height="360" fill="url(#haze)"/>' +
    skyline(8, 740, [140, 420], '#0c0820', ['#ffd27a', '#7af0ff', '#ff8ad8'], 0.3) +
    `<g filter="url(#neon)">${verticalSign(210, 320, 'BAR', '#ff2bd6')}${verticalSign(560, 260, 'HOTEL', '#00e5ff')}${verticalSign(900, 340, 'CLUB', '#ffe14d')}</g>` +
    palm(90, 760, 40, '#05030b') +
    palm(1110, 760, -50, '#05030b') +
    '<rect x="0" y="736" width="1200" height="8" fill="url(#floor)" filter="url(#neon)"/>' +
    '<rect x="0" y="744" width="1200" height="56" fill="#07040f"/>'
  );
}

/** A tiled wall, a neon ring around a drawn burger and two neon words. */
export function burgersPicture(): string {
  return (
    `<defs>${NEON_FILTER}<pattern id="tiles" width="64" height="32" patternUnits="userSpaceOnUse">` +
    '<rect width="64" height="32" fill="#15131c"/><path d="M0,0.5H64M0.5,0V16M32.5,16V32M0,16.5H64" stroke="#2a2634" stroke-width="1.5"/></pattern></defs>' +
    '<rect width="1200" height="800" fill="url(#tiles)" opacity=".9"/>' +
    '<circle cx="600" cy="390" r="210" fill="none" stroke="#ff3d8b" stroke-width="10" filter="url(#neon)"/>' +
    '<g transform="translate(600 400)">' +
    '<path d="M-150,-20C-150,-130 150,-130 150,-20Z" fill="#f0a53a"/>' +
    '<g fill="#fff3c8"><ellipse cx="-60" cy="-80" rx="7" ry="4"/><ellipse cx="10" cy="-96" rx="7" ry="4"/><ellipse cx="70" cy="-70" rx="7" ry="4"/><ellipse cx="-20" cy="-60" rx="7" ry="4"/></g>' +
    '<path d="M-160,-16Q-130,4 -100,-14T-40,-14T20,-14T80,-14T160,-16L160,2L-160,2Z" fill="#7ccf4a"/>' +
    '<path d="M-150,0L150,0L120,40L-110,36Z" fill="#ffcf33"/>' +
    '<rect x="-155" y="8" width="310" height="46" rx="22" fill="#6b3a1e"/>' +
    '<path d="M-150,62L150,62C150,110 -150,110 -150,62Z" fill="#e39a34"/>' +
    '</g>' +
    `<g font-family="Arial, sans-serif" font-weight="700" font-size="78" fill="none" stroke-width="4" filter="url(#neon)">` +
    '<text x="90" y="140" stroke="#00e5ff">BURGERS</text><text x="790" y="720" stroke="#ffe14d">TOKYO</text></g>'
  );
}

// One piece of nigiri: rice with a fish slice laid over it.
function nigiri(x: number, y: number, fish: string): string {
  return (
    `<g transform="translate(${x} ${y})"><rect x="-60" y="-18" width="120" height="44" rx="20" fill="#f6f1e6"/>` +
    `<path d="M-66,-8C-40,-40 40,-42 68,-10C72,2 60,6 40,2C10,-4 -30,-2 -60,6C-72,6 -72,-2 -66,-8Z" fill="${fish}"/>` +
    '<path d="M-30,-22L-18,-2M0,-26L10,-4M30,-24L36,-4" stroke="#ffffff" stroke-width="4" opacity=".5"/></g>'
  );
}

// One slice of maki: seaweed, rice and a filling.
function maki(x: number, y: number, filling: string): string {
  return `<g transform="translate(${x} ${y})"><ellipse cx="0" cy="8" rx="40" ry="14" fill="#0f1a12"/><ellipse rx="40" ry="24" fill="#16261a"/><ellipse rx="32" ry="18" fill="#f6f1e6"/><ellipse rx="13" ry="8" fill="${filling}"/></g>`;
}

/** A wooden counter under a warm spotlight with pieces of sushi on a board. */
export function sushiPicture(): string {
  let grain = '';
  const rnd = seededRandom(61);
  for (let i = 0; i < 22; i++) {
    const y = 540 + rnd() * 250;
    grain += `M0,${num(y)}C300,${num(y + (rnd() - 0.5) * 20)} 800,${num(y + (rnd() - 0.5) * 20)} 1200,${num(y)}`;
  }
  return (
    '<defs><linearGradient id="wood" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8a5a32"/><stop offset="1" stop-color="#3e2414"/></linearGradient>' +
    '<radialGradient id="spot" cx=".5" cy=".55" r=".55"><stop offset="0" stop-color="#ffd9a0" stop-opacity=".55"/><stop offset="1" stop-color="#ffd9a0" stop-opacity="0"/></radialGradient></defs>' +
    '<rect x="0" y="520" width="1200" height="280" fill="url(#wood)"/>' +
    `<path d="${grain}" stroke="#c08a58" stroke-width="1.5" fill="none" opacity=".35"/>` +
    '<rect x="0" y="516" width="1200" height="8" fill="#b07a48"/>' +
    '<rect width="1200" height="800" fill="url(#spot)"/>' +
    '<rect x="300" y="590" width="600" height="110" rx="10" fill="#c9a06a"/><rect x="300" y="700" width="600" height="14" fill="#94703f"/>' +
    '<rect x="340" y="714" width="40" height="26" fill="#7a5a30"/><rect x="820" y="714" width="40" height="26" fill="#7a5a30"/>' +
    nigiri(400, 628, '#ff8a5c') +
    nigiri(540, 628, '#e8485e') +
    maki(680, 640, '#ff9a3c') +
    maki(780, 640, '#6ccf6a') +
    '<path d="M960,700L1150,560M980,708L1166,574" stroke="#d8b27a" stroke-width="8" stroke-linecap="round"/>'
  );
}

/** A desert sunset behind a random skyline, with a crosshair, a radar and a health readout. */
export function counterStrikePicture(): string {
  const rnd = seededRandom(9);
  let roofs = '';
  let x = -20;
  while (x < WALL_W) {
    const w = 60 + rnd() * 120;
    const h = 90 + rnd() * 170;
    roofs += `<rect x="${num(x)}" y="${num(640 - h)}" width="${num(w)}" height="${num(h + 160)}"/>`;
    if (rnd() < 0.3) roofs += `<path d="M${num(x + w * 0.2)},${num(640 - h)}A${num(w * 0.3)},${num(w * 0.3)} 0 0 1 ${num(x + w * 0.8)},${num(640 - h)}Z"/>`;
    if (rnd() < 0.15) roofs += `<rect x="${num(x + w / 2 - 6)}" y="${num(640 - h - 110)}" width="12" height="110"/>`;
    x += w + rnd() * 20;
  }
  return (
    '<defs><linearGradient id="dusk" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f59a3c" stop-opacity="0"/><stop offset=".75" stop-color="#f08a3a" stop-opacity=".55"/><stop offset="1" stop-color="#ffd27a" stop-opacity=".7"/></linearGradient></defs>' +
    '<rect x="0" y="200" width="1200" height="460" fill="url(#dusk)"/>' +
    '<circle cx="780" cy="560" r="120" fill="#ffc35c" opacity=".85"/>' +
    `<g fill="#2a1b12">${roofs}</g>` +
    '<rect x="0" y="640" width="1200" height="160" fill="#3a2616"/>' +
    '<g stroke="#7dff6a" stroke-width="3" opacity=".8"><path d="M600,370V392M600,408V430M570,400H592M608,400H630"/></g>' +
    '<g opacity=".75"><circle cx="110" cy="150" r="70" fill="#0b0f08" fill-opacity=".55" stroke="#7dff6a" stroke-width="2"/>' +
    '<path d="M110,80V220M40,150H180" stroke="#7dff6a" stroke-width="1" opacity=".5"/>' +
    '<circle cx="140" cy="126" r="5" fill="#ff5a4a"/><circle cx="92" cy="180" r="5" fill="#5ab8ff"/><circle cx="110" cy="150" r="4" fill="#ffffff"/></g>' +
    '<g font-family="Arial, sans-serif" font-weight="700" font-size="40" fill="#f3d9a0" opacity=".9">' +
    '<path d="M60,698h14v-14h12v14h14v12h-14v14h-12v-14h-14z"/><text x="116" y="726">100</text>' +
    '<text x="960" y="726">30 / 90</text></g>'
  );
}

// A chess piece silhouette standing at (x, y), scaled by s.
function piece(kind: 'pawn' | 'rook' | 'king' | 'bishop', x: number, y: number, s: number, fill: string): string {
  const shapes = {
    pawn: '<circle cx="0" cy="-58" r="14"/><path d="M-12,-46L12,-46L18,-12L-18,-12Z"/>',
    rook: '<path d="M-18,-74H-10V-66H-4V-74H4V-66H10V-74H18V-58H-18Z"/><path d="M-14,-58H14L18,-12H-18Z"/>',
    king: '<path d="M-3,-104H3V-96H11V-90H3V-80H-3V-90H-11V-96H-3Z"/><path d="M-14,-80C-20,-60 -10,-40 -18,-12H18C10,-40 20,-60 14,-80Z"/>',
    bishop: '<circle cx="0" cy="-86" r="5"/><path d="M0,-82C-18,-66 -16,-48 -10,-40H10C16,-48 18,-66 0,-82Z"/><path d="M-12,-40H12L18,-12H-18Z"/>',
  };
  return `<g transform="translate(${num(x)} ${num(y)}) scale(${num(s)})" fill="${fill}">${shapes[kind]}<rect x="-24" y="-14" width="48" height="14" rx="4"/></g>`;
}

/** A chessboard in perspective under a lamp, with pieces. */
export function chessPicture(): string {
  // Board rows shrink towards the horizon: y of row edge r from a projective mapping.
  const near = 800;
  const far = 420;
  const depth = (r: number) => far + (near - far) * ((r / 8) * 1.0) ** 1.6;
  const halfWidth = (y: number) => 180 + ((y - far) / (near - far)) * 520;
  let cells = '';
  for (let r = 0; r < 8; r++) {
    const y0 = depth(r);
    const y1 = depth(r + 1);
    for (let c = 0; c < 8; c++) {
      const x = (y: number, col: number) => 600 - halfWidth(y) + (2 * halfWidth(y) * col) / 8;
      const light = (r + c) % 2 === 0;
      cells += `<path d="M${num(x(y0, c))},${num(y0)}L${num(x(y0, c + 1))},${num(y0)}L${num(x(y1, c + 1))},${num(y1)}L${num(x(y1, c))},${num(y1)}Z" fill="${light ? '#d8c39e' : '#5a3a22'}"/>`;
    }
  }
  const at = (r: number, c: number): [number, number, number] => {
    const y = (depth(r) + depth(r + 1)) / 2;
    const x = 600 - halfWidth(y) + (2 * halfWidth(y) * (c + 0.5)) / 8;
    return [x, y + 6, 0.5 + (y - far) / (near - far)];
  };
  const place = (kind: 'pawn' | 'rook' | 'king' | 'bishop', r: number, c: number, fill: string) => {
    const [x, y, s] = at(r, c);
    return piece(kind, x, y, s, fill);
  };
  return (
    '<defs><radialGradient id="lamp" cx=".5" cy=".05" r=".8"><stop offset="0" stop-color="#ffe3a8" stop-opacity=".5"/><stop offset=".55" stop-color="#ffe3a8" stop-opacity=".08"/><stop offset="1" stop-color="#ffe3a8" stop-opacity="0"/></radialGradient></defs>' +
    '<path d="M560,0H640L700,60H500Z" fill="#1a1410"/><ellipse cx="600" cy="62" rx="100" ry="10" fill="#ffe3a8" opacity=".8"/>' +
    `<g opacity=".92">${cells}</g>` +
    '<path d="M420,420H780L1120,800H80Z" fill="url(#lamp)" opacity=".6"/>' +
    '<rect width="1200" height="800" fill="url(#lamp)"/>' +
    place('rook', 1, 1, '#f3ead8') +
    place('king', 2, 4, '#f3ead8') +
    place('pawn', 3, 3, '#f3ead8') +
    place('bishop', 4, 6, '#171210') +
    place('pawn', 5, 2, '#171210') +
    place('king', 6, 5, '#171210') +
    place('rook', 7, 0, '#171210') +
    `<rect x="0" y="${WALL_H - 2}" width="1200" height="2" fill="#000" opacity=".4"/>`
  );
}
