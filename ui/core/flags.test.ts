// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { flagFor, horizontalBands, languageFlags, star, trigram, verticalBands } from './flags';
import { uiLanguages } from './ui-languages';

function parse(markup: string): Element {
  const holder = document.createElement('div');
  holder.innerHTML = markup;
  return holder.firstElementChild!;
}

describe('language flags', () => {
  it('has one well-formed flag for every interface language', () => {
    expect(Object.keys(languageFlags).sort()).toEqual(uiLanguages.map((language) => language.code).sort());
    for (const code of Object.keys(languageFlags)) {
      const svg = parse(languageFlags[code]!);
      expect(svg.tagName.toLowerCase()).toBe('svg');
      expect(svg.getAttribute('class')).toBe('flag');
      expect(svg.getAttribute('viewBox')).toBe('0 0 30 20');
      expect(svg.getAttribute('width')).toBe('21');
      expect(svg.getAttribute('height')).toBe('14');
      expect(svg.getAttribute('aria-hidden')).toBe('true');
      expect(svg.getAttribute('preserveAspectRatio')).toBe('none');
      expect(svg.children.length).toBeGreaterThan(0);
    }
  });

  it('falls back to the English flag for an unknown code', () => {
    expect(flagFor('xx')).toBe(languageFlags.en);
  });
});

describe('flag primitives', () => {
  it('splits horizontal bands by weight, each 0.05 taller than its share', () => {
    const bands = [...parse(`<svg>${horizontalBands(['#A', '#B', '#C'], [1, 2, 1])}</svg>`).children];
    expect(bands.map((band) => [band.getAttribute('y'), band.getAttribute('height'), band.getAttribute('fill')])).toEqual([
      ['0', '5.05', '#A'],
      ['5', '10.05', '#B'],
      ['15', '5.05', '#C'],
    ]);
  });

  it('draws three vertical bands 10.05 wide at x = 0, 10 and 20', () => {
    const bands = [...parse(`<svg>${verticalBands(['#A', '#B', '#C'])}</svg>`).children];
    expect(bands.map((band) => [band.getAttribute('x'), band.getAttribute('width'), band.getAttribute('height')])).toEqual([
      ['0', '10.05', '20'],
      ['10', '10.05', '20'],
      ['20', '10.05', '20'],
    ]);
  });

  it('places the star points on the outer and inner radius with two decimals', () => {
    const points = parse(`<svg>${star(15, 10, 5, '#FF0')}</svg>`).firstElementChild!.getAttribute('points')!.split(' ');
    expect(points).toHaveLength(10);
    expect(points[0]).toBe('15.00,5.00');
    expect(points[5]).toBe('15.00,12.00');
    const rotated = parse(`<svg>${star(0, 0, 1, '#FF0', Math.PI / 2)}</svg>`).firstElementChild!.getAttribute('points')!;
    expect(rotated.startsWith('1.00,0.00 ')).toBe(true);
  });

  it('builds a trigram as three bars in a moved and turned black group', () => {
    const group = parse(`<svg>${trigram(6.2, 4.6, -56)}</svg>`).firstElementChild!;
    expect(group.getAttribute('transform')).toBe('translate(6.2 4.6) rotate(-56)');
    expect(group.getAttribute('fill')).toBe('#000');
    expect([...group.children].map((bar) => bar.getAttribute('y'))).toEqual(['-1.9', '-0.4', '1.1']);
  });
});
