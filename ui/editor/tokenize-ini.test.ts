import { describe, expect, it } from 'vitest';
import { tokenizeIni } from './tokenize-ini';

function pairs(line: string): [string, string][] {
  return tokenizeIni(line, { kind: 'none' }).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

describe('tokenizeIni', () => {
  it.each([
    ['; comment', [['comment', '; comment']]],
    ['  # comment', [['comment', '  # comment']]],
    ['[section]', [['heading', '[section]']]],
    ['  [a.b] ; tail', [['heading', '  [a.b] ; tail']]],
    ['[]', []],
    ['[x', []],
    ['port=8080', [['key', 'port'], ['punctuation', '='], ['number', '8080']]],
    ['ratio=-1.5', [['key', 'ratio'], ['punctuation', '='], ['number', '-1.5']]],
    // A blank after "=" means the value is not coloured.
    ['port = 8080', [['key', 'port '], ['punctuation', '=']]],
    ['name="Orbit Mail"', [['key', 'name'], ['punctuation', '='], ['string', '"Orbit Mail"']]],
    ["name='x'", [['key', 'name'], ['punctuation', '='], ['string', "'x'"]]],
    ['name="x\'', [['key', 'name'], ['punctuation', '=']]],
    ['name="', [['key', 'name'], ['punctuation', '=']]],
    ['tls=Yes', [['key', 'tls'], ['punctuation', '='], ['constant', 'Yes']]],
    ['tls=OFF', [['key', 'tls'], ['punctuation', '='], ['constant', 'OFF']]],
    ['tls=yes please', [['key', 'tls'], ['punctuation', '=']]],
    ['empty=', [['key', 'empty'], ['punctuation', '=']]],
    ['=value', []],
    ['  indented=1', [['key', 'indented'], ['punctuation', '='], ['number', '1']]],
    ['just text', []],
  ])('colours %s', (line, expected) => {
    expect(pairs(line)).toEqual(expected);
  });
});
