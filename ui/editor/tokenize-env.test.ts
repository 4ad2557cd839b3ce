import { describe, expect, it } from 'vitest';
import { tokenizeEnv } from './tokenize-env';

function pairs(line: string): [string, string][] {
  return tokenizeEnv(line, { kind: 'none' }).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

describe('tokenizeEnv', () => {
  it.each([
    ['# note', [['comment', '# note']]],
    ['APP_PORT=8080', [['key', 'APP_PORT'], ['punctuation', '='], ['number', '8080']]],
    ['export DB="pg://x"', [['keyword', 'export '], ['key', 'DB'], ['punctuation', '='], ['string', '"pg://x"']]],
    // The value keeps its leading blank, so " true" is no constant.
    ['EXPORT\tdebug = true', [['keyword', 'EXPORT\t'], ['key', 'debug'], ['punctuation', '=']]],
    ['  _x1 =off', [['key', '_x1'], ['punctuation', '='], ['constant', 'off']]],
    ['export=1', [['key', 'export'], ['punctuation', '='], ['number', '1']]],
    ['SECRET=change-me', [['key', 'SECRET'], ['punctuation', '=']]],
    ['A=b=c', [['key', 'A'], ['punctuation', '=']]],
    ['1ABC=2', []],
    ['export FOO', []],
    ['not an assignment', []],
  ])('colours %s', (line, expected) => {
    expect(pairs(line)).toEqual(expected);
  });
});
