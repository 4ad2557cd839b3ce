import { describe, expect, it } from 'vitest';
import { contrastRatio, parseColour } from './colour';
import { skinCatalogue } from './skin-catalogue';
import { baseSkinVars } from './skin-types';
import { DIM_CONTRAST, surfaceTextColours, TEXT_CONTRAST } from './surface-text';

const ratio = (text: string, ground: string): number => contrastRatio(parseColour(text)!, parseColour(ground)!);

describe('surfaceTextColours', () => {
  it('lifts Classic Blue\'s line numbers and tab names off its teal bars and keeps its grounds', () => {
    const classic = skinCatalogue.find((skin) => skin.id === 'classic')!;
    const vars = { ...baseSkinVars, ...classic.vars };
    expect(ratio(vars['fg-dim']!, vars.header!)).toBeLessThan(1.5);
    const derived = surfaceTextColours(vars);
    expect(ratio(derived['header-text-dim']!, vars.header!)).toBeGreaterThanOrEqual(DIM_CONTRAST);
    expect(ratio(derived['dialog-text']!, vars.dialog!)).toBeGreaterThanOrEqual(TEXT_CONTRAST);
    expect(Object.keys(derived).some((name) => name in vars)).toBe(false);
  });

  it('keeps a colour that already reads well', () => {
    const derived = surfaceTextColours({ bg: '#000000', panel: '#101010', fg: '#eeeeee', 'fg-dim': '#aaaaaa', accent: '#55aaff', dialog: '#202020', header: '#101010', status: '#101010', cursor: 'rgba(85,170,255,.3)', 'cursor-fg': '#ffffff', marked: '#ffd166' });
    expect(derived['panel-text']).toBe('#eeeeee');
    expect(derived['header-text-dim']).toBe('#aaaaaa');
    expect(derived['status-marked']).toBe('#ffd166');
  });

  it('derives colours that meet the contrast on every plain surface of every built-in skin', () => {
    const failures: string[] = [];
    for (const skin of skinCatalogue) {
      const vars = { ...baseSkinVars, ...skin.vars };
      const derived = surfaceTextColours(vars);
      const page = parseColour(vars.bg!)!;
      for (const surface of ['bg', 'panel', 'panel-alt', 'header', 'status', 'dialog']) {
        const colour = parseColour(vars[surface] ?? '');
        if (!colour || !derived[`${surface}-text`]) continue;
        // The surface as seen over the page.
        const a = colour.a;
        const seen = `rgb(${colour.r * a + page.r * (1 - a)}, ${colour.g * a + page.g * (1 - a)}, ${colour.b * a + page.b * (1 - a)})`;
        if (ratio(derived[`${surface}-text`]!, seen) < TEXT_CONTRAST) failures.push(`${skin.id} ${surface}-text`);
        if (ratio(derived[`${surface}-text-dim`]!, seen) < DIM_CONTRAST) failures.push(`${skin.id} ${surface}-text-dim`);
      }
    }
    expect(failures).toEqual([]);
  });
});
