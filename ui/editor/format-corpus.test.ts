// The formatter on real code that nobody here wrote (see tests/formatter-corpus): Python keeps
// the interpreter's parse of the program; the brace and tag families give text that does not
// depend on the input's indentation and that formatting again leaves alone.

import { describe, expect, it } from 'vitest';
import { corpusFiles, pythonAstDumps, reshapePythonIndentation, scrambleIndentation } from '../../tests/formatter-corpus/corpus';
import { seeded } from '../../tests/support/seeded-random';
import { formatCode } from './format';
import { trimLine } from './format-lines';

const files = corpusFiles();
const python = files.filter((f) => f.language === 'python');
const others = files.filter((f) => f.language !== 'python');
const nonBlank = (text: string): string[] => text.split('\n').map(trimLine).filter((l) => l !== '');

describe('the formatter on real code', () => {
  it('finds files of every family on this machine', () => {
    const families = new Set(files.map((f) => (f.language === 'python' ? 'python' : ['html', 'xml'].includes(f.language) ? 'tags' : 'braces')));
    expect([...families].sort()).toEqual(['braces', 'python', 'tags']);
  });

  it.each(others.map((f) => [f.path, f] as const))('formats %s to the same text from scrambled indentation, twice alike', (_path, file) => {
    const once = formatCode(file.text, file.language);
    expect(formatCode(once, file.language)).toBe(once);
    expect(formatCode(scrambleIndentation(file.text, seeded(7)), file.language)).toBe(once);
    expect(nonBlank(once)).toEqual(nonBlank(file.text));
    // A well-formed file closes everything it opens, so its last line stands at the left edge.
    expect(once.trimEnd().split('\n').pop()).toMatch(/^\S/);
  });

  it.skipIf(python.length === 0)('keeps the parsed program of Python files, as written and re-indented', { timeout: 60_000 }, () => {
    const inputs = python.flatMap((f) => [f.text, reshapePythonIndentation(f.text, seeded(11))]);
    const outputs = inputs.map((t) => formatCode(t, 'python'));
    const dumps = pythonAstDumps([...inputs, ...outputs]);
    const before = dumps.slice(0, inputs.length);
    const after = dumps.slice(inputs.length);
    before.forEach((dump) => expect(dump.startsWith('SyntaxError')).toBe(false));
    const changed = python.flatMap((f, i) => [[f.path, 'as written', 2 * i], [f.path, 're-indented', 2 * i + 1]] as const).filter(([, , k]) => before[k] !== after[k]);
    expect(changed.map(([path, how]) => `${path} (${how})`)).toEqual([]);
    // Formatting again changes nothing.
    outputs.forEach((o) => expect(formatCode(o, 'python')).toBe(o));
  });
});
