import { describe, expect, it } from 'vitest';
import { canFormat, formatCode, formatKind } from './format';
import { indentUnit, joinFormatted } from './format-lines';
import { scanBraceLine } from './format-brace';
import { scanTagLine } from './format-markup';
import { scanPythonLine } from './format-python';

const lines = (...l: string[]): string => l.join('\n') + '\n';

describe('choosing a formatter', () => {
  it.each([
    ['javascript', 'braces'], ['rust', 'braces'], ['css', 'braces'], ['r', 'braces'], ['json', 'braces'],
    ['html', 'html'], ['xml', 'html'], ['python', 'python'], ['markdown', 'plain'], ['plaintext', 'plain'], ['yaml', 'plain'],
  ])('gives %s the kind %s', (id, kind) => {
    expect(formatKind(id)).toBe(kind);
    expect(canFormat(id)).toBe(kind !== 'plain');
  });

  it.each([[4, 4], [2.5, 3], [0, 1], [-3, 1], [17, 16], [Number.NaN, 4]])('turns the tab width %d into a unit of %d', (w, unit) => {
    expect(indentUnit(w)).toBe(unit);
  });

  it('refuses a language without a formatter', () => {
    expect(() => formatCode('x', 'markdown')).toThrow(RangeError);
  });
});

describe('joining formatted lines', () => {
  it.each<[string, string[], string]>([
    ['an empty text stays empty', [''], ''],
    ['blank lines alone give an empty text', ['', '  ', ''], ''],
    ['the text ends with exactly one LF', ['a', '', '', ''], 'a\n'],
    ['trailing blanks of the last line go too', ['a', 'b  \t'], 'a\nb\n'],
    ['inner blank lines stay', ['a', '', 'b'], 'a\n\nb\n'],
  ])('%s', (_name, input, expected) => {
    expect(joinFormatted(input)).toBe(expected);
  });
});

describe('the brace re-indenter', () => {
  it.each<[string, string, string, number?]>([
    ['indents by bracket depth', 'function f() {\nif (x) {\ny();\n}\n}', lines('function f() {', '    if (x) {', '        y();', '    }', '}')],
    ['writes a close-else-open line one level up and keeps the depth', 'if (a) {\nb;\n} else {\nc;\n}', lines('if (a) {', '    b;', '} else {', '    c;', '}')],
    ['counts every closer at the start of a line', 'f({\na: [\n1\n]})\nx', lines('f({', '        a: [', '            1', ']})', 'x')],
    ['ignores brackets in quotes and comments', 'a("{", \'[\', `(`) // {\n/* { */ b\nc', lines('a("{", \'[\', `(`) // {', '/* { */ b', 'c')],
    ['carries a block comment over lines', 'x {\n/* start {\n{ still\n*/ y\n}', lines('x {', '    /* start {', '    { still', '    */ y', '}')],
    ['lets a lone apostrophe quote to the end of the line', "fn f<'a>(x: &'a str) {\ny\n}", lines("fn f<'a>(x: &'a str) {", 'y', '}')],
    ['uses the language marker as a line comment', 'a {\n# }\nb\n}', lines('a {', '    # }', '    b', '}'), 0],
    ['turns tab indentation into spaces of the unit', '{\n\tx\n}', lines('{', '  x', '}'), 2],
    ['absorbs surplus closers', '}\n}\na', lines('}', '}', 'a')],
    ['re-indents lines of a multi-line comment like any other', '{\n/*\n      * x\n*/\n}', lines('{', '    /*', '    * x', '    */', '}')],
  ])('%s', (_name, input, expected, which) => {
    const id = which === 0 ? 'ruby' : 'javascript';
    const width = which === 2 ? 2 : 4;
    expect(formatCode(input, id, width)).toBe(expected);
  });

  it('skips escaped quotes inside a quote', () => {
    expect(scanBraceLine('"a\\"{" (', '//', false)).toEqual({ leadClose: 0, delta: 1, inBlock: false });
  });

  it.each<[string, string]>([
    ['an empty text is already formatted', ''],
    ['a formatted text with a final LF is unchanged', lines('a {', '    b', '}')],
  ])('%s', (_name, text) => {
    expect(formatCode(text, 'javascript')).toBe(text);
  });

  it('adds the final LF to a text that lacks it and drops blank lines at the end', () => {
    expect(formatCode('a {\n    b\n}', 'c')).toBe('a {\n    b\n}\n');
    expect(formatCode('a\n\n  \n\n', 'c')).toBe('a\n');
  });

  it('never touches what stands between the first and last non-blank character of a line', () => {
    const text = '  x  =  { a:   "  b  " }  \t\n\t  y (  z  )';
    expect(formatCode(text, 'javascript')).toBe('x  =  { a:   "  b  " }\ny (  z  )\n');
  });
});

describe('the tag re-indenter', () => {
  it.each<[string, string, string]>([
    ['indents by element depth', '<div>\n<p>\ntext\n</p>\n</div>', lines('<div>', '    <p>', '        text', '    </p>', '</div>')],
    ['keeps the depth after an element opened and closed on one line', '<ul>\n<li>a</li>\n<li>b</li>\n</ul>', lines('<ul>', '    <li>a</li>', '    <li>b</li>', '</ul>')],
    ['does not deepen after void or self-closing tags', '<p>\n<br>\n<img src="x">\n<x/>\n<y  / >\ntext\n</p>', lines('<p>', '    <br>', '    <img src="x">', '    <x/>', '    <y  / >', '    text', '</p>')],
    ['counts a tag name in capitals like lower case', '<DIV>\n<BR>\nx\n</DIV>', lines('<DIV>', '    <BR>', '    x', '</DIV>')],
    ['passes over declarations, instructions and comments', '<?xml version="1.0"?>\n<!DOCTYPE html>\n<!-- <a> -->\n<a>\nb\n</a>', lines('<?xml version="1.0"?>', '<!DOCTYPE html>', '<!-- <a> -->', '<a>', '    b', '</a>')],
    ['writes script content one level deeper and ignores its tags', '<body>\n<script>\nif (a < b) {\n      x("</div>")\n}\n</script>\n</body>', lines('<body>', '    <script>', '        if (a < b) {', '        x("</div>")', '        }', '    </script>', '</body>')],
    ['handles a script opened and closed on one line', '<head>\n<script src="a.js"></script>\n<style>p{}</style>\n</head>', lines('<head>', '    <script src="a.js"></script>', '    <style>p{}</style>', '</head>')],
    ['closes a raw block in the middle of a line', '<div>\n<style>\np {}\n</style><p>\nx\n</p>\n</div>', lines('<div>', '    <style>', '        p {}', '    </style><p>', '        x', '    </p>', '</div>')],
  ])('%s', (_name, input, expected) => {
    expect(formatCode(input, 'html')).toBe(expected);
  });

  it('reports a leading closer and the raw element it leaves open', () => {
    expect(scanTagLine('</a></b><c>', '')).toEqual({ leadClose: 2, delta: -1, raw: '' });
    expect(scanTagLine('<style media="x">', '')).toEqual({ leadClose: 0, delta: 1, raw: 'style' });
    expect(scanTagLine('p { color: red }', 'style')).toEqual({ leadClose: 0, delta: 0, raw: 'style' });
  });
});

describe('the Python re-indenter', () => {
  it.each<[string, string, string]>([
    ['indents after a colon and dedents at a lower statement', 'def f():\n  x = 1\n  if x:\n    y()\n  return x\nz = 2', lines('def f():', '    x = 1', '    if x:', '        y()', '    return x', 'z = 2')],
    ['writes an else after an indented if body at the level of the if', 'if a:\n  b\nelse:\n  c', lines('if a:', '    b', 'else:', '    c')],
    ['dedents else and except in flattened input', 'try:\nx\nexcept E:\ny', lines('try:', '    x', 'except E:', '    y')],
    ['keeps a one-line else from dedenting or deepening', 'if a:\n    b\nelse: c\nd', lines('if a:', '    b', 'else: c', 'd')],
    ['keeps an else after a one-line if inside its function', 'def f(x):\n  if x: return 1\n  else:\n    return 2', lines('def f(x):', '    if x: return 1', '    else:', '        return 2')],
    ['keeps case lines inside their match', 'match p:\n  case 1:\n    a\n  case _:\n    b\nc', lines('match p:', '    case 1:', '        a', '    case _:', '        b', 'c')],
    ['ignores a colon inside brackets and keeps hanging indents', 'if a:\n        x = {\n              "a":\n                1}\n        y', lines('if a:', '    x = {', '          "a":', '            1}', '    y')],
    ['opens a block after a header spanning lines', 'if (a and\n    b):\n  c\nd', lines('if (a and', '    b):', '    c', 'd')],
    ['leaves the inside of a triple-quoted string alone', 'def f():\n  """Doc.\n\n      indented  \n  """\n  return 1', lines('def f():', '    """Doc.', '', '      indented  ', '  """', '    return 1')],
    ['closes a triple-quoted string opened and closed on one line', 'def f():\n  """a"""\n  x', lines('def f():', '    """a"""', '    x')],
    ['ignores colons in comments and strings', 'x = "a:" # b:\ny', lines('x = "a:" # b:', 'y')],
    ['writes a comment at the level its indentation points to without closing blocks', 'def f():\n  x\n# note\n  y\n# g\ndef g(): pass', lines('def f():', '    x', '# note', '    y', '# g', 'def g(): pass')],
    ['treats a backslash continuation as part of its statement', 'if a:\n  x = 1 + \\\n      2\n  y', lines('if a:', '    x = 1 + \\', '        2', '    y')],
    ['reads tabs as Python does', 'if a:\n\tb\n\tif c:\n\t\td\n\te', lines('if a:', '  b', '  if c:', '    d', '  e')],
  ])('%s', (_name, input, expected) => {
    expect(formatCode(input, 'python', expected.includes('\n  b') ? 2 : 4)).toBe(expected);
  });

  it.each<[string, string, string, { first: number; last: number; brackets: number; string: string }]>([
    ['strings and comments hide their brackets', 'a = "x(" + f(\'y\')  # (', '', { first: 0, last: 16, brackets: 0, string: '' }],
    ['a triple quote stays open at the end of its line', 's = """abc', '', { first: 0, last: 2, brackets: 0, string: '"""' }],
    ['an open triple quote closes and the code after it counts', 'end""" + x(', '"""', { first: 7, last: 10, brackets: 1, string: '' }],
    ['a final backslash carries a one-line string on', "'abc\\", '', { first: -1, last: -1, brackets: 0, string: "'" }],
    ['an escaped quote does not end a string', "'a\\'b' :", '', { first: 7, last: 7, brackets: 0, string: '' }],
  ])('finds the code characters: %s', (_name, line, open, expected) => {
    expect(scanPythonLine(line, open)).toEqual(expected);
  });
});
