// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { contrastRatio, parseColour } from './colour';
import { derivedTextColours, readableTextOn, readableTint } from './readable-text';
import { skinCatalogue } from './skin-catalogue';
import { applySkin, skinProperties } from './skins';

describe('readableTextOn', () => {
  it.each([
    ['keeps the first readable candidate', '#3fb8a6', ['#06201c', '#ffffff'], '#06201c'],
    ['skips an unreadable first choice (white on the house blue, 2.9:1)', '#1E9BFF', ['#FFFFFF', '#04091C', '#EAF4FF'], '#04091C'],
    ['skips candidates that are no plain colour', '#1E9BFF', ['var(--x)', 'rgba(0,0,0,.5)', '#04091C'], '#04091C'],
    ['falls back to black or white when no candidate is readable', '#808080', ['#777777', '#898989'], '#000000'],
    ['falls back to white on a dark fill', '#202020', ['#303030'], '#ffffff'],
  ])('%s', (_, fill, candidates, expected) => {
    expect(readableTextOn(fill, candidates)).toBe(expected);
  });

  it.each([
    ['a gradient', 'linear-gradient(#000, #fff)'],
    ['a translucent colour', 'rgba(30,155,255,.3)'],
    ['nothing', undefined],
  ])('says nothing on %s', (_, fill) => {
    expect(readableTextOn(fill, ['#ffffff'])).toBeNull();
  });
});

describe('readableTint', () => {
  it('keeps a colour that reads on the ground', () => {
    expect(readableTint('#1E9BFF', '#08142F', '#EAF4FF')).toBe('#1E9BFF');
  });

  it('mixes in the text colour just far enough, keeping the hue (the bright house skin\'s accent on white)', () => {
    const tint = readableTint('#1E9BFF', '#FFFFFF', '#081733')!;
    const colour = parseColour(tint)!;
    expect(contrastRatio(colour, parseColour('#FFFFFF')!)).toBeGreaterThanOrEqual(4.5);
    expect(contrastRatio(colour, parseColour('#FFFFFF')!)).toBeLessThan(6);
    expect(colour.b).toBeGreaterThan(colour.r + 80);
  });

  it('says nothing when a colour is not plain', () => {
    expect(readableTint('#1E9BFF', 'linear-gradient(#fff, #eee)', '#081733')).toBeNull();
  });
});

describe('derived text colours of the skins', () => {
  it('gives every built-in skin readable text on its accent', () => {
    const poor = skinCatalogue
      .map((skin) => {
        const vars = Object.fromEntries([...skinProperties(skin)].map(([name, value]) => [name.slice(2), value]));
        const onAccent = derivedTextColours(vars)['on-accent'];
        return { id: skin.id, ratio: onAccent ? contrastRatio(parseColour(onAccent)!, parseColour(vars.accent!)!) : 0 };
      })
      .filter((entry) => entry.ratio < 4.5);
    expect(poor).toEqual([]);
  });

  it('writes the derived colours onto the page with the skin, and a skin that names its own keeps it', () => {
    const house = skinCatalogue[0];
    applySkin(house);
    const root = document.documentElement.style;
    expect(root.getPropertyValue('--on-accent')).toBe(house.vars.bg);
    expect(root.getPropertyValue('--accent-fg')).toBe(house.vars['accent-fg']);
    applySkin({ ...house, id: 'own', vars: { ...house.vars, 'on-accent': '#101010' } });
    expect(root.getPropertyValue('--on-accent')).toBe('#101010');
    applySkin({ ...house, id: 'flat', vars: { ...house.vars, accent: 'linear-gradient(#000, #fff)' } });
    expect(root.getPropertyValue('--on-accent')).toBe('');
  });
});
