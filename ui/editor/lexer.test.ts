import { describe, expect, it } from 'vitest';
import { lexLine, previousSignificant, scanString } from './lexer';
import { profileFor } from './profiles';
import type { LineState, Token } from './token';

const NONE: LineState = { kind: 'none' };

/** The tokens of one line as [type, text] pairs. */
function lex(languageId: string, line: string, state: LineState = NONE): [string, string][] {
  return lexLine(line, profileFor(languageId), state).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

/** Runs lines one after another, carrying the state, and answers each line's pairs and end state. */
function lexLines(languageId: string, lines: string[]): { pairs: [string, string][]; state: LineState }[] {
  let state: LineState = NONE;
  return lines.map((line) => {
    const result = lexLine(line, profileFor(languageId), state);
    state = result.state;
    return { pairs: result.tokens.map((t) => [t.type, line.slice(t.start, t.end)] as [string, string]), state };
  });
}

describe('scanString', () => {
  it.each([
    ['"abc" rest', 0, '"', 5],
    ['"a\\"b" rest', 0, '"', 6],
    ['"a\\\\" rest', 0, '"', 5],
    ["x = 'it''s'", 4, "'", 8],
    ['"never closed', 0, '"', -1],
    ['"ends with escape\\"', 0, '"', -1],
  ])('finds the end of %s from %i', (line, q, quote, end) => {
    expect(scanString(line, q, quote)).toBe(end);
  });
});

describe('previousSignificant', () => {
  const tok = (start: number, end: number): Token => ({ start, end, type: 'punctuation' });

  it('answers the trimmed text of the last token when the line has tokens', () => {
    expect(previousSignificant([tok(1, 2), tok(2, 5)], 7, 'a.  ;  b')).toBe(';');
    expect(previousSignificant([tok(1, 2)], 6, 'a.   b')).toBe('.');
  });

  it('answers the nearest character that is not a blank when the line has no tokens', () => {
    expect(previousSignificant([], 4, 'x. \tb')).toBe('.');
    expect(previousSignificant([], 3, '   b')).toBe('');
    expect(previousSignificant([], 0, 'b')).toBe('');
  });
});

describe('numbers', () => {
  it.each([
    ['42', [['number', '42']]],
    ['3.14', [['number', '3.14']]],
    ['.5', [['number', '.5']]],
    ['1_000_000', [['number', '1_000_000']]],
    ['1e10', [['number', '1e10']]],
    ['6.02E+23', [['number', '6.02E+23']]],
    ['1e-3', [['number', '1e-3']]],
    ['0b1010', [['number', '0b1010']]],
    ['0o777', [['number', '0o777']]],
    ['0x1e5', [['number', '0x1e5']]],
    // Hexadecimal letters other than e end the number; the letters start a word.
    ['0xFF', [['number', '0x']]],
    ['0x1Fu', [['number', '0x1']]],
    // A second dot ends the number; it starts a new one when a digit follows.
    ['1.2.3', [['number', '1.2'], ['number', '.3']]],
    ['1..2', [['number', '1.'], ['number', '.2']]],
    ['1e5.5', [['number', '1e5'], ['number', '.5']]],
    ['x1 = 2', [['operator', '='], ['number', '2']]],
  ])('reads %s', (line, expected) => {
    expect(lex('javascript', line)).toEqual(expected);
  });

  it('takes the letters after a hexadecimal digit as a word of their own', () => {
    expect(lex('c', 'int x = 0xFF(1);')).toEqual([
      ['type', 'int'], ['operator', '='], ['number', '0x'], ['function', 'FF'], ['punctuation', '('],
      ['number', '1'], ['punctuation', ')'], ['punctuation', ';'],
    ]);
  });

  it('leaves digits plain in languages without numbers', () => {
    expect(lex('shell', 'exit 3')).toEqual([['keyword', 'exit']]);
    expect(lex('batch', 'exit /b 1')).toEqual([['keyword', 'exit'], ['operator', '/']]);
  });
});

describe('words', () => {
  it.each([
    ['javascript', 'obj.delete(1)', [['punctuation', '.'], ['property', 'delete'], ['punctuation', '('], ['number', '1'], ['punctuation', ')']]],
    ['javascript', 'a . return', [['punctuation', '.'], ['property', 'return']]],
    ['javascript', 'run (x)', [['function', 'run'], ['punctuation', '('], ['punctuation', ')']]],
    ['javascript', 'run\t\t()', [['function', 'run'], ['punctuation', '('], ['punctuation', ')']]],
    ['javascript', 'plain word', []],
    ['javascript', '$el = _x$', [['operator', '=']]],
    ['javascript', 'if (x) return null', [['keyword', 'if'], ['punctuation', '('], ['punctuation', ')'], ['keyword', 'return'], ['constant', 'null']]],
    // A dot that ended a number does not make a property.
    ['javascript', '1.toFixed', [['number', '1.']]],
    ['javascript', '1.toFixed(2)', [['number', '1.'], ['function', 'toFixed'], ['punctuation', '('], ['number', '2'], ['punctuation', ')']]],
    // The first of keyword, type and constant wins.
    ['cpp', 'nullptr false NULL', [['keyword', 'nullptr'], ['keyword', 'false'], ['constant', 'NULL']]],
    ['python', 'None True', [['type', 'None'], ['constant', 'True']]],
    ['lua', 'nil string', [['keyword', 'nil'], ['type', 'string']]],
    // Entries that hold a non-word character never match.
    ['ruby', 'defined?(x)', [['operator', '?'], ['punctuation', '('], ['punctuation', ')']]],
    ['java', 'non-sealed class', [['operator', '-'], ['keyword', 'sealed'], ['keyword', 'class']]],
    // Words without a vocabulary are only coloured as functions and properties.
    ['css', 'a { color: rgb(1, 2, 3); }', [
      ['punctuation', '{'], ['operator', ':'], ['function', 'rgb'], ['punctuation', '('], ['number', '1'],
      ['punctuation', ','], ['number', '2'], ['punctuation', ','], ['number', '3'], ['punctuation', ')'],
      ['punctuation', ';'], ['punctuation', '}'],
    ]],
  ])('%s: %s', (languageId, line, expected) => {
    expect(lex(languageId, line)).toEqual(expected);
  });

  it.each([
    ['sql', 'select Name from T where x is null', [['keyword', 'select'], ['keyword', 'from'], ['keyword', 'where'], ['keyword', 'is'], ['keyword', 'null']]],
    ['sql', 'SeLeCt 1', [['keyword', 'SeLeCt'], ['number', '1']]],
    ['dockerfile', 'from alpine', [['keyword', 'from']]],
    ['dockerfile', 'Run echo', [['keyword', 'Run']]],
    ['batch', 'Echo Off', [['keyword', 'Echo']]],
  ])('compares words without case in %s: %s', (languageId, line, expected) => {
    expect(lex(languageId, line)).toEqual(expected);
  });

  it('compares words with case elsewhere', () => {
    expect(lex('javascript', 'RETURN Return return')).toEqual([['keyword', 'return']]);
  });
});

describe('operators and punctuation', () => {
  // "?." is an operator of its own, so the word after it is not a property.
  it('takes the longest operator of the list first', () => {
    expect(lex('javascript', 'a >>>= b === c ?. d ?? e ... f')).toEqual([
      ['operator', '>>>='], ['operator', '==='], ['operator', '?.'],
      ['operator', '??'], ['operator', '...'],
    ]);
  });

  it('marks single operators and punctuation one character each', () => {
    expect(lex('go', 'x := a[i] + b % c; f(y, z)')).toEqual([
      ['operator', ':='], ['punctuation', '['], ['punctuation', ']'], ['operator', '+'], ['operator', '%'],
      ['punctuation', ';'], ['function', 'f'], ['punctuation', '('], ['punctuation', ','],
      ['punctuation', ')'],
    ]);
  });

  it('leaves characters outside every class plain', () => {
    expect(lex('javascript', '@decorator é \\')).toEqual([]);
  });
});

describe('comments', () => {
  it.each([
    ['javascript', 'x = 1 // note', [['operator', '='], ['number', '1'], ['comment', '// note']]],
    ['javascript', 'a /* b */ c', [['comment', '/* b */']]],
    ['python', 'x # note', [['comment', '# note']]],
    ['sql', "SELECT 1 -- note", [['keyword', 'SELECT'], ['number', '1'], ['comment', '-- note']]],
    ['lua', 'x = 1 -- note', [['operator', '='], ['number', '1'], ['comment', '-- note']]],
    ['lua', 'x --[[ a ]] y', [['comment', '--[[ a ]]']]],
    ['php', '$a # note', [['variable', '$a'], ['comment', '# note']]],
    ['php', '$a // note', [['variable', '$a'], ['comment', '// note']]],
    ['ruby', 'x =begin y =end z', [['comment', '=begin y =end']]],
    ['json', '{"a": 1} // no comments in JSON', [
      ['punctuation', '{'], ['string', '"a"'], ['operator', ':'], ['number', '1'], ['punctuation', '}'],
      ['operator', '/'], ['operator', '/'],
    ]],
    ['toml', 'a = true # note', [['operator', '='], ['constant', 'true'], ['comment', '# note']]],
  ])('%s: %s', (languageId, line, expected) => {
    expect(lex(languageId, line)).toEqual(expected);
  });

  it.each([
    ['rem note', [['comment', 'rem note']]],
    ['rem', [['comment', 'rem']]],
    ['rem.note', [['comment', 'rem.note']]],
    [':: note', [['comment', ':: note']]],
    ['::', [['comment', '::']]],
    // The marker must end before a word character; "remark" is a plain word.
    ['remark', []],
    ['::label', [['operator', '::']]],
    // Comment markers compare with case, so a capital REM is the keyword.
    ['REM note', [['keyword', 'REM']]],
    ['echo a & rem b', [['keyword', 'echo'], ['operator', '&'], ['comment', 'rem b']]],
  ])('batch: %s', (line, expected) => {
    expect(lex('batch', line)).toEqual(expected);
  });
});

describe('variables', () => {
  it.each([
    ['shell', 'echo $HOME/$1x', [['keyword', 'echo'], ['variable', '$HOME'], ['operator', '/']]],
    ['shell', 'a=%PATH% b', [['operator', '='], ['variable', '%PATH%']]],
    ['shell', 'echo 50% off', [['keyword', 'echo']]],
    ['shell', 'x %', [['operator', '%']]],
    ['powershell', '$items | where { $_.Size -gt 10 }', [
      ['variable', '$items'], ['operator', '|'], ['keyword', 'where'], ['punctuation', '{'],
      ['variable', '$_'], ['punctuation', '.'], ['property', 'Size'], ['operator', '-'], ['number', '10'],
      ['punctuation', '}'],
    ]],
    // Everything from one percent sign to the next is a variable, whatever stands between them.
    ['batch', 'echo %~dp0 %NAME% done', [['keyword', 'echo'], ['variable', '%~dp0 %']]],
    ['batch', 'for %%f in (*.txt)', [
      ['keyword', 'for'], ['variable', '%%'], ['keyword', 'in'], ['punctuation', '('], ['operator', '*'],
      ['punctuation', '.'], ['property', 'txt'], ['punctuation', ')'],
    ]],
    ['makefile', 'export CFLAGS += $OPT', [['keyword', 'export'], ['operator', '+='], ['variable', '$OPT']]],
    ['dockerfile', 'ENV A=$B', [['keyword', 'ENV'], ['operator', '='], ['variable', '$B']]],
    ['php', 'echo "$x"; $y->z', [['keyword', 'echo'], ['string', '"$x"'], ['punctuation', ';'], ['variable', '$y'], ['operator', '->']]],
    // Without dollar variables "$" is part of a word and "%" is an operator.
    ['javascript', 'a % b', [['operator', '%']]],
  ])('%s: %s', (languageId, line, expected) => {
    expect(lex(languageId, line)).toEqual(expected);
  });
});

describe('states across lines', () => {
  it('closes a block comment opened two lines earlier', () => {
    expect(lexLines('c', ['int a; /* start', 'middle', 'end */ return a;'])).toEqual([
      { pairs: [['type', 'int'], ['punctuation', ';'], ['comment', '/* start']], state: { kind: 'block', close: '*/' } },
      { pairs: [['comment', 'middle']], state: { kind: 'block', close: '*/' } },
      { pairs: [['comment', 'end */'], ['keyword', 'return'], ['punctuation', ';']], state: NONE },
    ]);
  });

  it('keeps an empty line inside a block comment in the block state without tokens', () => {
    expect(lexLine('', profileFor('c'), { kind: 'block', close: '*/' })).toEqual({
      tokens: [],
      state: { kind: 'block', close: '*/' },
    });
  });

  it('carries a triple-quoted string over lines and ends it at its own delimiter', () => {
    expect(lexLines('python', ['s = """first', "it's 'quoted' \\", 'last""" + x'])).toEqual([
      { pairs: [['operator', '='], ['string', '"""first']], state: { kind: 'string', delim: '"""' } },
      { pairs: [['string', "it's 'quoted' \\"]], state: { kind: 'string', delim: '"""' } },
      { pairs: [['string', 'last"""'], ['operator', '+']], state: NONE },
    ]);
  });

  it.each([
    ['"""doc"""'],
    ["'''doc'''"],
    ['""'],
  ])('leaves the state "none" after %s opened and closed on one line', (line) => {
    const result = lexLine(line, profileFor('python'), NONE);
    expect(result.state).toEqual(NONE);
    expect(result.tokens.map((t) => line.slice(t.start, t.end))).toEqual([line]);
  });

  it('continues an open one-character string on the next line, escapes included', () => {
    expect(lexLines('javascript', ["let s = 'it", "goes \\' on' + 1", "'"])).toEqual([
      { pairs: [['keyword', 'let'], ['operator', '='], ['string', "'it"]], state: { kind: 'string', delim: "'" } },
      { pairs: [['string', "goes \\' on'"], ['operator', '+'], ['number', '1']], state: NONE },
      { pairs: [['string', "'"]], state: { kind: 'string', delim: "'" } },
    ]);
  });

  it('ends a continued string at a closing quote in the very first column', () => {
    expect(lexLines('shell', ['echo "a', '" done'])).toEqual([
      { pairs: [['keyword', 'echo'], ['string', '"a']], state: { kind: 'string', delim: '"' } },
      { pairs: [['string', '"'], ['keyword', 'done']], state: NONE },
    ]);
  });

  it('keeps a string open when its last character is an escaped quote', () => {
    expect(lexLine('x = "a\\"', profileFor('rust'), NONE).state).toEqual({ kind: 'string', delim: '"' });
  });

  it('opens a Lua block comment at "--[[" and closes it at "]]" lines later', () => {
    expect(lexLines('lua', ['x = 1 --[[ one', 'two', ']] y = nil -- rest'])).toEqual([
      { pairs: [['operator', '='], ['number', '1'], ['comment', '--[[ one']], state: { kind: 'block', close: ']]' } },
      { pairs: [['comment', 'two']], state: { kind: 'block', close: ']]' } },
      { pairs: [['comment', ']]'], ['operator', '='], ['keyword', 'nil'], ['comment', '-- rest']], state: NONE },
    ]);
  });

  it('spans a Ruby =begin block over lines', () => {
    expect(lexLines('ruby', ['=begin', 'notes', '=end', 'puts 1'])).toEqual([
      { pairs: [['comment', '=begin']], state: { kind: 'block', close: '=end' } },
      { pairs: [['comment', 'notes']], state: { kind: 'block', close: '=end' } },
      { pairs: [['comment', '=end']], state: NONE },
      { pairs: [['keyword', 'puts'], ['number', '1']], state: NONE },
    ]);
  });

  it.each([
    ['go', { kind: 'fence', marker: '`' }],
    ['javascript', { kind: 'block', close: '-->' }],
    ['python', { kind: 'block', close: '*/' }],
    ['json', { kind: 'string', delim: "'" }],
  ] as [string, LineState][])('reads a state that %s cannot produce (%j) as "none"', (languageId, state) => {
    const result = lexLine('x = 1', profileFor(languageId), state);
    expect(result.state).toEqual(NONE);
    expect(result.tokens.map((t) => t.type)).toEqual(['operator', 'number']);
  });
});
