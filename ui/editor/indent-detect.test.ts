import { describe, expect, it } from 'vitest';
import { detectIndent } from './indent-detect';

const detect = (text: string): string | null => {
  const lines = text.split('\n');
  return detectIndent((i) => lines[i]!, lines.length);
};

const cStyle = (unit: string) => ['int f(int a) {', `${unit}if (a) {`, `${unit}${unit}return 1;`, `${unit}}`, `${unit}return 0;`, '}'].join('\n');

describe('detectIndent', () => {
  it.each<[string, string, string | null]>([
    ['tabs', cStyle('\t'), '\t'],
    ['two spaces', cStyle('  '), '  '],
    ['four spaces', cStyle('    '), '    '],
    ['eight spaces', cStyle('        '), '        '],
    ['no indented line', 'a\nb\n\nc', null],
    ['only blank lines of spaces', 'a\n    \n\t\nb', null],
    ['a single line indented by two spaces', 'key:\n  value', '  '],
    ['one-space comment blocks inside a four-space file', '/**\n * Doc.\n */\nclass A {\n    /**\n     * More.\n     */\n    f() {\n        g();\n    }\n}', '    '],
    ['a comment block alone, one space before its stars', '/*\n * a\n * b\n */\nx', null],
    ['a mostly tab file with a few space lines', `${cStyle('\t')}\n${cStyle('\t')}\n  stray\n    stray`, '\t'],
    ['a mostly four-space file with one tab line', `${cStyle('    ')}\n\tstray`, '    '],
    ['hanging continuation lines in a four-space file', 'def f(a,\n        b):\n    return (a +\n            b)\n\nclass C:\n    def g(self):\n        pass', '    '],
    ['spaces after a tab-indented line start no step', '\tx\n    y\n\tz\n    w\n    v', '    '],
    ['deep lines whose steps are never seen, all at multiples of eight', 'a\n                b\n                c', '        '],
    ['ragged widths with no step of two, four or eight', 'a\n   b\n      c\n         d', '  '],
  ])('%s', (_, text, unit) => {
    expect(detect(text)).toBe(unit);
  });

  it('reads only the lines it is given', () => {
    const lines = ['a', '\tb', ...Array.from({ length: 100 }, () => '    c')];
    const read: number[] = [];
    expect(detectIndent((i) => (read.push(i), lines[i]!), 2)).toBe('\t');
    expect(Math.max(...read)).toBe(1);
  });
});
