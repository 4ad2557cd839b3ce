// Wallpapers of the night, the mountains, the storm and the two pet skins.

import { num, profileArea, ridgeProfile, seededRandom, snowCaps, starField, trees, WALL_W } from './wallpaper-kit';

/** A night sky with stars, a soft glow, a full moon with craters and dark cloud bands. */
export function moonPicture(): string {
  const craters: [number, number, number][] = [
    [868, 172, 18], [930, 226, 24], [902, 136, 9], [958, 170, 12], [870, 250, 11], [840, 210, 7], [945, 268, 8],
  ];
  const clouds = [
    [80, 600, 460, 34], [420, 650, 520, 28], [760, 560, 420, 30], [140, 715, 600, 40], [760, 700, 520, 36],
  ];
  return (
    '<defs>' +
    '<radialGradient id="glow"><stop offset="0" stop-color="#fff4d6" stop-opacity=".34"/><stop offset=".45" stop-color="#c9d8ff" stop-opacity=".10"/><stop offset="1" stop-color="#c9d8ff" stop-opacity="0"/></radialGradient>' +
    '<radialGradient id="disc" cx=".42" cy=".38" r=".7"><stop offset="0" stop-color="#fffdf2"/><stop offset=".7" stop-color="#e6e0cc"/><stop offset="1" stop-color="#bdb59d"/></radialGradient>' +
    '</defs>' +
    starField({ count: 230, seed: 11, box: { x: 0, y: 0, w: 1200, h: 600 }, radius: [0.4, 1.7], colour: '#ffffff', opacity: 0.95 }) +
    '<circle cx="900" cy="200" r="360" fill="url(#glow)"/>' +
    '<circle cx="900" cy="200" r="108" fill="url(#disc)"/>' +
    `<g fill="#a79f86" opacity=".45">${craters.map(([x, y, r]) => `<circle cx="${x}" cy="${y}" r="${r}"/>`).join('')}</g>` +
    `<g fill="#070b1c" opacity=".78">${clouds
      .map(([x, y, w, h]) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="${h / 2}"/><rect x="${x + w * 0.2}" y="${y - h * 0.55}" width="${w * 0.45}" height="${h}" rx="${h / 2}"/>`)
      .join('')}</g>`
  );
}

/** Layered mountain ridges with snow caps, pine trees and mist. */
export function rockiesPicture(): string {
  const layers = [
    { profile: ridgeProfile({ kind: 'knots', seed: 31, samples: 80, knots: 9, jitter: 0.03 }), at: { base: 560, height: 380 }, fill: '#5b7a99' },
    { profile: ridgeProfile({ kind: 'sines', seed: 32, samples: 90, waves: 4, power: 1.6, jitter: 0.02 }), at: { base: 620, height: 300 }, fill: '#3b5672' },
    { profile: ridgeProfile({ kind: 'knots', seed: 33, samples: 70, knots: 7, jitter: 0.02 }), at: { base: 700, height: 220 }, fill: '#22384c' },
    { profile: ridgeProfile({ kind: 'sines', seed: 34, samples: 60, waves: 3, power: 1.2 }), at: { base: 790, height: 130 }, fill: '#0f1e2a' },
  ];
  const mist = (y: number, h: number, o: number) =>
    `<rect x="0" y="${y}" width="1200" height="${h}" fill="url(#mist)" opacity="${o}"/>`;
  return (
    '<defs><linearGradient id="mist" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#dfe9f2" stop-opacity="0"/><stop offset=".6" stop-color="#dfe9f2" stop-opacity=".5"/><stop offset="1" stop-color="#dfe9f2" stop-opacity="0"/></linearGradient></defs>' +
    starField({ count: 60, seed: 30, box: { x: 0, y: 0, w: 1200, h: 220 }, radius: [0.4, 1.2], colour: '#ffffff', opacity: 0.6 }) +
    `<path d="${profileArea(layers[0].profile, layers[0].at)}" fill="${layers[0].fill}"/>` +
    snowCaps(layers[0].profile, layers[0].at, 330, '#eef4fa', '#b9c9da') +
    mist(420, 140, 0.55) +
    `<path d="${profileArea(layers[1].profile, layers[1].at)}" fill="${layers[1].fill}"/>` +
    snowCaps(layers[1].profile, layers[1].at, 420, '#dde8f2', '#a3b6c9') +
    mist(520, 120, 0.4) +
    `<path d="${profileArea(layers[2].profile, layers[2].at)}" fill="${layers[2].fill}"/>` +
    trees(layers[2].profile, layers[2].at, 35, 70, [14, 30], '#1a2d3d') +
    mist(640, 100, 0.25) +
    `<path d="${profileArea(layers[3].profile, layers[3].at)}" fill="${layers[3].fill}"/>` +
    trees(layers[3].profile, layers[3].at, 36, 55, [30, 64], '#0a151e')
  );
}

/** A storm sky with dark clouds and a branching lightning bolt with glow. */
export function lightningPicture(): string {
  const rnd = seededRandom(41);
  let clouds = '';
  for (let i = 0; i < 46; i++) {
    const x = rnd() * WALL_W;
    const y = rnd() * 230;
    const rx = 90 + rnd() * 160;
    const ry = 30 + rnd() * 45;
    const shade = ['#1b2233', '#232c40', '#2c364c', '#151b29'][Math.floor(rnd() * 4)];
    clouds += `<ellipse cx="${num(x)}" cy="${num(y)}" rx="${num(rx)}" ry="${num(ry)}" fill="${shade}" opacity=".85"/>`;
  }
  const bolt = seededRandom(42);
  const zigzag = (x: number, y: number, endY: number, step: number, spread: number): [number, number][] => {
    const pts: [number, number][] = [[x, y]];
    while (y < endY) {
      y += step * (0.6 + bolt() * 0.8);
      x += (bolt() - 0.5) * spread;
      pts.push([x, Math.min(y, endY)]);
    }
    return pts;
  };
  const main = zigzag(640, 190, 800, 38, 70);
  const branches = [3, 6, 10].map((i) => {
    const [bx, by] = main[Math.min(i, main.length - 1)];
    const side = i % 2 === 0 ? 1 : -1;
    return zigzag(bx, by, by + 150 + bolt() * 120, 26, 50).map(([x, y], k) => [x + side * k * 14, y] as [number, number]);
  });
  const line = (pts: [number, number][]) => `M${pts.map(([x, y]) => `${num(x)},${num(y)}`).join('L')}`;
  const paths = [main, ...branches].map(line);
  return (
    '<defs><filter id="bloom" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="9"/></filter>' +
    '<radialGradient id="flash" cx=".53" cy=".35" r=".55"><stop offset="0" stop-color="#9fc4ff" stop-opacity=".28"/><stop offset="1" stop-color="#9fc4ff" stop-opacity="0"/></radialGradient></defs>' +
    '<rect width="1200" height="800" fill="url(#flash)"/>' +
    `<g>${clouds}</g>` +
    `<g fill="none" stroke-linejoin="round" stroke-linecap="round">` +
    `<g stroke="#7fb2ff" stroke-width="16" filter="url(#bloom)" opacity=".9">${paths.map((d) => `<path d="${d}"/>`).join('')}</g>` +
    `<path d="${paths[0]}" stroke="#ffffff" stroke-width="4"/>` +
    `${paths.slice(1).map((d) => `<path d="${d}" stroke="#eaf2ff" stroke-width="2"/>`).join('')}</g>` +
    `<g fill="#0d1220" opacity=".7">${Array.from({ length: 6 }, (_, i) => `<ellipse cx="${i * 240 + 60}" cy="70" rx="220" ry="60"/>`).join('')}</g>`
  );
}

// One paw print: a main pad and four toes.
function paw(x: number, y: number, angle: number, size: number): string {
  return (
    `<g transform="translate(${num(x)} ${num(y)}) rotate(${num(angle)}) scale(${size})">` +
    '<ellipse cx="0" cy="8" rx="11" ry="9"/><ellipse cx="-12" cy="-6" rx="4.5" ry="6"/><ellipse cx="-4" cy="-12" rx="4.5" ry="6"/>' +
    '<ellipse cx="5" cy="-12" rx="4.5" ry="6"/><ellipse cx="13" cy="-5" rx="4.5" ry="6"/></g>'
  );
}

/** A warm lamp glow, paw prints and a sitting cat. */
export function catPicture(): string {
  const rnd = seededRandom(51);
  let paws = '';
  for (let i = 0; i < 11; i++) {
    const t = i / 10;
    const x = 90 + t * 700 + (i % 2) * 26;
    const y = 720 - t * 420 + (rnd() - 0.5) * 20;
    paws += paw(x, y, 55 + (rnd() - 0.5) * 14, 1.1);
  }
  return (
    '<defs><radialGradient id="lamp" cx=".18" cy=".12" r=".7"><stop offset="0" stop-color="#ffd79a" stop-opacity=".75"/><stop offset=".5" stop-color="#ffc680" stop-opacity=".18"/><stop offset="1" stop-color="#ffc680" stop-opacity="0"/></radialGradient></defs>' +
    '<rect width="1200" height="800" fill="url(#lamp)"/>' +
    `<g fill="#b07a52" opacity=".22">${paws}</g>` +
    // The cat: tail, body, head, ears, seen from behind-left as a silhouette.
    '<g fill="#5a3d2b" opacity=".82">' +
    '<path d="M1010,738C1100,740 1130,690 1108,640C1096,612 1070,612 1066,630C1088,640 1094,690 1030,702Z"/>' +
    '<ellipse cx="960" cy="650" rx="92" ry="112"/>' +
    '<ellipse cx="950" cy="748" rx="110" ry="26"/>' +
    '<circle cx="940" cy="520" r="62"/>' +
    '<path d="M888,498L892,430L934,474Z"/><path d="M992,498L988,430L946,474Z"/>' +
    '</g>' +
    '<g fill="#ffd98a"><ellipse cx="918" cy="516" rx="9" ry="11"/><ellipse cx="962" cy="516" rx="9" ry="11"/></g>' +
    '<g fill="#2b1d14"><ellipse cx="918" cy="517" rx="3" ry="9"/><ellipse cx="962" cy="517" rx="3" ry="9"/><path d="M934,540L946,540L940,548Z"/></g>' +
    '<g stroke="#2b1d14" stroke-width="1.6" opacity=".6"><path d="M906,548L860,540M906,554L862,558M974,548L1020,540M974,554L1018,558"/></g>'
  );
}

/** A sun, green hills and a sitting dog. */
export function dogPicture(): string {
  let rays = '';
  for (let i = 0; i < 12; i++) {
    const a = (i * Math.PI) / 6;
    rays += `M${num(980 + Math.cos(a) * 92)},${num(150 + Math.sin(a) * 92)}L${num(980 + Math.cos(a) * 128)},${num(150 + Math.sin(a) * 128)}`;
  }
  return (
    `<path d="${rays}" stroke="#ffc83d" stroke-width="10" stroke-linecap="round" opacity=".8"/>` +
    '<circle cx="980" cy="150" r="74" fill="#ffd34d"/>' +
    '<path d="M0,560C220,470 420,500 620,560C820,620 1000,520 1200,500L1200,800L0,800Z" fill="#a7d37a"/>' +
    '<path d="M0,650C260,580 520,640 760,660C960,676 1080,620 1200,630L1200,800L0,800Z" fill="#7fbf55"/>' +
    '<path d="M0,740C300,700 700,730 1200,710L1200,800L0,800Z" fill="#5ea43f"/>' +
    // The dog: body, chest, head with a floppy ear, snout and a raised tail.
    '<g fill="#8a5a34">' +
    '<path d="M322,642C346,620 358,592 366,560C378,562 380,600 338,660Z"/>' +
    '<ellipse cx="260" cy="660" rx="78" ry="64"/>' +
    '<rect x="196" y="640" width="28" height="96" rx="12"/><rect x="236" y="650" width="28" height="86" rx="12"/>' +
    '<ellipse cx="290" cy="724" rx="56" ry="16"/>' +
    '<circle cx="216" cy="560" r="52"/>' +
    '<ellipse cx="176" cy="582" rx="34" ry="22"/>' +
    '</g>' +
    '<path d="M236,520C276,514 290,560 270,604C258,590 246,560 236,520Z" fill="#5e3a20"/>' +
    '<circle cx="146" cy="576" r="9" fill="#2a1a10"/><circle cx="204" cy="548" r="6" fill="#2a1a10"/>' +
    '<path d="M150,598Q170,612 190,600" stroke="#2a1a10" stroke-width="3" fill="none"/>'
  );
}
