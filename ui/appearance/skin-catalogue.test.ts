import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { contrastRatio, parseColour, type Rgba } from './colour';
import { brandFontCss, monoFontStack, uiFontStack } from './font-stacks';
import { skinCatalogue } from './skin-catalogue';
import { webFontFamilies } from './skin-fonts';
import { baseSkinVars, MANDATORY_SKIN_VARS } from './skin-types';

const PICKER_ORDER =
  'corvane corvane-light tcblack harbor daylight nord dracula solarized classic terminal matrix linux cartoon highvis western aquamarine mars chocolate tropical rainy france pizza rockies iceland swamps nude sugar halloween christmas easter lightning metallic underwater aliens bloody channel lightblue sunny purplerain rainforest 8bit moon america pattaya burgers sushi amiga msx colecovision zx-spectrum catlife doglife mario cs chess'.split(' ');

const LIGHT = new Set(['corvane-light', 'daylight', 'cartoon', 'western', 'tropical', 'france', 'pizza', 'iceland', 'nude', 'sugar', 'easter', 'lightblue', 'sunny', 'amiga', 'catlife', 'doglife', 'mario']);
const WALLPAPER_SKINS = ['rockies', 'lightning', 'moon', 'america', 'pattaya', 'burgers', 'sushi', 'amiga', 'msx', 'colecovision', 'zx-spectrum', 'catlife', 'doglife', 'mario', 'cs', 'chess'];

// Catalogue row: primary UI family, primary monospace family, base size.
const FONT_ROWS: Record<string, [string, string, string]> = {
  corvane: ['Inter', 'JetBrains Mono', '14px'], tcblack: ['Segoe UI', 'Consolas', '15px'], harbor: ['IBM Plex Sans Variable', 'JetBrains Mono', '14px'],
  daylight: ['Source Sans 3 Variable', 'JetBrains Mono', '14.5px'], classic: ['IBM Plex Mono', 'IBM Plex Mono', '13px'], linux: ['Ubuntu Mono', 'Ubuntu Mono', '15.5px'],
  highvis: ['Atkinson Hyperlegible', 'JetBrains Mono', '19px'], western: ['Roboto Slab Variable', 'Courier Prime', '14.5px'], '8bit': ['VT323', 'VT323', '19px'],
  msx: ['VT323', 'JetBrains Mono', '18px'], 'zx-spectrum': ['Share Tech Mono', 'Share Tech Mono', '14px'], france: ['Montserrat Variable', 'JetBrains Mono', '13.5px'],
};

const firstFamily = (stack: string) => stack.split(',')[0].trim().replace(/^'|'$/g, '');
const byId = (id: string) => {
  const skin = skinCatalogue.find((s) => s.id === id);
  if (!skin) throw new Error(`no skin ${id}`);
  return skin;
};

describe('built-in skin catalogue', () => {
  it('holds the 55 skins in picker order with unique ids and the given dark flags', () => {
    expect(skinCatalogue.map((s) => s.id)).toEqual(PICKER_ORDER);
    for (const skin of skinCatalogue) expect([skin.id, skin.dark]).toEqual([skin.id, !LIGHT.has(skin.id)]);
  });

  it('gives every skin all 33 mandatory variables as non-empty text', () => {
    expect(MANDATORY_SKIN_VARS).toHaveLength(33);
    for (const skin of skinCatalogue) {
      const missing = MANDATORY_SKIN_VARS.filter((name) => !(typeof skin.vars[name] === 'string' && skin.vars[name].trim()));
      expect({ id: skin.id, missing }).toEqual({ id: skin.id, missing: [] });
    }
  });

  it('names the house pair and shows the default first', () => {
    expect(skinCatalogue[0]).toMatchObject({ id: 'corvane', name: 'Corvane Blue (default)', dark: true });
    expect(skinCatalogue[1]).toMatchObject({ id: 'corvane-light', name: 'Corvane Bright', dark: false });
    expect(skinCatalogue[0].css).toBeUndefined();
    expect(skinCatalogue[1].css).toBeUndefined();
  });

  it.each([
    ['corvane', { bg: '#04091C', 'accent-soft': '#5FC4FF', radius: '14px', 'radius-sm': '9px', 'font-ui': baseSkinVars['font-ui'], 'panel-bg': 'linear-gradient(180deg, #0E224E 0%, #050C24 100%)' }],
    ['corvane-light', { bg: '#EEF5FF', marked: '#C2410C', 'cursor-fg': '#04122B', shadow: '0 24px 60px rgba(20,60,120,.22), 0 0 30px rgba(30,155,255,.10)' }],
  ])('keeps the house values of %s', (id, expected) => {
    expect(byId(id).vars).toMatchObject(expected);
  });

  it('keeps Harbor minimal: the base variables, its 26 colours, its font and nothing else', () => {
    const harbor = byId('harbor');
    expect(Object.keys(harbor.vars).sort()).toEqual([...MANDATORY_SKIN_VARS].sort());
    expect(harbor.vars).toMatchObject({ bg: '#0b151c', fg: '#dcd5c4', accent: '#3fb8a6', shadow: '0 18px 50px rgba(0,0,0,.55)', 'icon-file': '#8fa2ad' });
    expect(harbor.vars['font-ui']).toBe(uiFontStack('IBM Plex Sans Variable'));
    expect(harbor.css).toBeUndefined();
  });

  it('keeps Classic flat with its exact extra style text', () => {
    const classic = byId('classic');
    expect(classic.vars).toMatchObject({ 'font-size': '13px', 'row-h': '22px', radius: '0px', 'radius-sm': '0px', gap: '4px', dialog: '#a8a8a8', 'icon-img': '#ff55ff' });
    expect(classic.vars['font-ui']).toBe(uiFontStack('IBM Plex Mono'));
    expect(classic.vars['font-mono']).toBe(monoFontStack('IBM Plex Mono'));
    expect(classic.css).toBe('.dialog{color:#000}.dialog .muted{color:#333}.dialog input,.dialog textarea,.dialog select{background:#fff;color:#000}.hdr,.tabs{color:#000}.hdr .path{color:#000}');
  });

  it.each(Object.entries(FONT_ROWS))('gives %s its catalogue fonts and size', (id, [ui, mono, size]) => {
    const vars = byId(id).vars;
    expect([firstFamily(vars['font-ui']), firstFamily(vars['font-mono']), vars['font-size']]).toEqual([ui, mono, size]);
  });

  it('appends font-table rules after the skin style text', () => {
    expect(byId('halloween').css).toMatch(new RegExp(`\\n${brandFontCss('Creepster', 'font-size: 19px; letter-spacing: .04em;').replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`));
    expect(byId('easter').css).toBe('body { font-weight: 500; }');
  });

  it('puts a wallpaper in front of a gradient in exactly the sixteen wallpaper skins', () => {
    const withPicture = skinCatalogue.filter((s) => (s.vars['app-bg'] ?? '').startsWith('url("data:image/svg+xml,')).map((s) => s.id);
    expect(withPicture.sort()).toEqual([...WALLPAPER_SKINS].sort());
    for (const id of WALLPAPER_SKINS) {
      expect(byId(id).vars['app-bg']).toMatch(/"\) center \/ cover no-repeat, linear-gradient\(180deg, /);
      expect(byId(id).vars['dialog-bg']).toMatch(/^linear-gradient\(180deg, #/);
    }
  });
});

describe('readable skins', () => {
  const colour = (id: string, name: string): Rgba => {
    const parsed = parseColour(byId(id).vars[name]);
    if (!parsed) throw new Error(`${id}: ${name} is not a plain colour`);
    return parsed;
  };

  it.each(skinCatalogue.map((s) => s.id))('%s keeps body text at 4.5:1 and dim text at 3:1 on the editor surface and the page', (id) => {
    const ratios = {
      fgOnPanel: contrastRatio(colour(id, 'fg'), colour(id, 'panel')),
      fgOnBg: contrastRatio(colour(id, 'fg'), colour(id, 'bg')),
      dimOnPanel: contrastRatio(colour(id, 'fg-dim'), colour(id, 'panel')),
      dimOnBg: contrastRatio(colour(id, 'fg-dim'), colour(id, 'bg')),
    };
    expect(ratios.fgOnPanel).toBeGreaterThanOrEqual(4.5);
    expect(ratios.fgOnBg).toBeGreaterThanOrEqual(4.5);
    expect(ratios.dimOnPanel).toBeGreaterThanOrEqual(3);
    expect(ratios.dimOnBg).toBeGreaterThanOrEqual(3);
  });

  it.each([
    ['#000000', '#ffffff', 21],
    ['#777777', '#ffffff', 4.48],
    ['rgba(0,0,0,.5)', '#ffffff', 3.95],
    ['#fff', '#fff', 1],
  ])('measures %s on %s as %f:1', (fg, bg, ratio) => {
    expect(contrastRatio(parseColour(fg)!, parseColour(bg)!)).toBeCloseTo(ratio, 1);
  });
});

describe('font stacks and shipped fonts', () => {
  it('builds the three stack forms', () => {
    expect(uiFontStack('A B', 'C')).toBe(`'A B', 'C', ${baseSkinVars['font-ui']}`);
    expect(monoFontStack('M')).toMatch(/^'M', 'JetBrains Mono', ui-monospace, .*'Noto Sans CJK SC'.*'Noto Sans Devanagari', .*'Noto Sans Bengali'.*, monospace$/);
    expect(brandFontCss('Rye')).toBe(".brand { font-family: 'Rye', var(--font-ui);  }");
    expect(brandFontCss('Rye', 'color: red;')).toBe(".brand { font-family: 'Rye', var(--font-ui); color: red; }");
  });

  // The families the bundled font faces declare, read from the packages the sheet imports.
  const declaredFamilies = (): Set<string> => {
    const require = createRequire(import.meta.url);
    const sheet = readFileSync(join(dirname(new URL(import.meta.url).pathname), 'fonts.css'), 'utf8');
    const families = new Set<string>();
    for (const [, spec] of sheet.matchAll(/@import '([^']+)';/g)) {
      const pkg = spec.split('/').slice(0, 2).join('/');
      const file = join(dirname(require.resolve(`${pkg}/package.json`)), spec.split('/').slice(2).join('/'));
      const css = readFileSync(file, 'utf8');
      for (const [, family] of css.matchAll(/font-family: '([^']+)'/g)) families.add(family);
      expect(css).toMatch(/format\('woff2(-variations)?'\)/);
    }
    return families;
  };

  it('ships exactly the 44 web font families', () => {
    expect(webFontFamilies).toHaveLength(44);
    expect([...declaredFamilies()].sort()).toEqual([...webFontFamilies].sort());
  });

  it('bundles the Devanagari and Bengali fallbacks as script subsets that load only for their script', () => {
    const require = createRequire(import.meta.url);
    const sheet = readFileSync(join(dirname(new URL(import.meta.url).pathname), 'fonts.css'), 'utf8');
    const faces = [...sheet.matchAll(/@font-face \{([^}]*)\}/g)].map(([, body]) => body!);
    expect(faces.map((body) => `${/font-family: '([^']+)'/.exec(body)?.[1]} ${/font-weight: (\d+)/.exec(body)?.[1]}`)).toEqual([
      'Noto Sans Devanagari 400',
      'Noto Sans Devanagari 600',
      'Noto Sans Bengali 400',
      'Noto Sans Bengali 600',
    ]);
    for (const body of faces) {
      const range = /unicode-range: ([^;]+);/.exec(body)?.[1] ?? '';
      // Devanagari U+0905 (अ) or Bengali U+0985 (অ), never Basic Latin.
      expect(range).toMatch(/U\+0900-097F|U\+0980-09FE/);
      expect(range).not.toMatch(/U\+0000/);
      for (const [, file] of body.matchAll(/url\('([^']+)'\)/g)) expect(() => require.resolve(file!)).not.toThrow();
    }
  });

  it('names in the skins only shipped families or system fonts', () => {
    const systemFonts = new Set(['Segoe UI', 'Consolas', 'Courier Prime', 'Cascadia Code', 'Noto Sans', 'Microsoft YaHei', 'PingFang SC', 'Yu Gothic UI', 'Meiryo', 'Hiragino Sans', 'Malgun Gothic', 'Apple SD Gothic Neo', 'Noto Sans CJK SC', 'Nirmala UI', 'Noto Sans Devanagari', 'Noto Sans Bengali', 'Segoe UI Arabic', 'Noto Sans Arabic',
      'Source Han Sans SC', 'WenQuanYi Micro Hei', 'Noto Sans CJK JP', 'Noto Sans CJK KR', 'Kohinoor Devanagari', 'Kohinoor Bangla', 'Leelawadee UI', 'Thonburi',
      'Noto Sans Thai', 'Noto Sans Hebrew', 'Arial Hebrew', 'Geeza Pro', 'Segoe UI Emoji', 'Apple Color Emoji', 'Noto Color Emoji', 'DejaVu Sans Mono', 'Noto Sans Mono',
      'Noto Sans Mono CJK SC', 'MS Gothic', 'Osaka-Mono', 'NSimSun']);
    const shipped = new Set(webFontFamilies);
    const named = new Set<string>();
    for (const skin of skinCatalogue) {
      const text = `${skin.vars['font-ui']},${skin.vars['font-mono']},${skin.css ?? ''}`;
      for (const [, family] of text.matchAll(/'([^']+)'/g)) named.add(family);
    }
    expect([...named].filter((f) => !shipped.has(f) && !systemFonts.has(f))).toEqual([]);
    expect(webFontFamilies.filter((f) => !named.has(f))).toEqual([]);
  });
});

describe('colour parsing', () => {
  it.each([
    ['#abc', { r: 170, g: 187, b: 204, a: 1 }],
    ['#0000ff80', { r: 0, g: 0, b: 255, a: 128 / 255 }],
    ['rgba(30,155,255,.30)', { r: 30, g: 155, b: 255, a: 0.3 }],
    ['rgb(100% 0% 0%)', { r: 255, g: 0, b: 0, a: 1 }],
  ])('reads %s', (text, expected) => {
    expect(parseColour(text)).toEqual(expected);
  });

  it.each(['red', 'linear-gradient(#000, #fff)', '#12', 'rgb(1,2)'])('refuses %s', (text) => {
    expect(parseColour(text)).toBeNull();
  });
});

