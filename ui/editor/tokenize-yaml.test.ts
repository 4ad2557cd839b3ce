import { describe, expect, it } from 'vitest';
import { tokenizeYaml } from './tokenize-yaml';

function pairs(line: string): [string, string][] {
  return tokenizeYaml(line, { kind: 'none' }).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

describe('tokenizeYaml', () => {
  it.each([
    ['# a comment', [['comment', '# a comment']]],
    ['  # indented', [['comment', '  # indented']]],
    ['name: web', [['key', 'name'], ['punctuation', ':']]],
    ['debug: yes', [['key', 'debug'], ['punctuation', ':'], ['constant', 'yes']]],
    ['flag: TRUE', [['key', 'flag'], ['punctuation', ':'], ['constant', 'TRUE']]],
    ['empty: ~', [['key', 'empty'], ['punctuation', ':']]],
    ['home: ~user', [['key', 'home'], ['punctuation', ':'], ['constant', '~']]],
    ['parent:', [['key', 'parent'], ['punctuation', ':']]],
    ['  "quoted.key" : 1', [['key', '"quoted.key"'], ['punctuation', ':'], ['number', '1']]],
    ['port: -8080', [['key', 'port'], ['punctuation', ':'], ['number', '-8080']]],
    ['ratio: 1.5e-3', [['key', 'ratio'], ['punctuation', ':'], ['number', '1.5e-3']]],
    ['size: 512Mi', [['key', 'size'], ['punctuation', ':'], ['number', '512']]],
    ['url: http://x # tail', [['key', 'url'], ['punctuation', ':'], ['comment', '# tail']]],
    ['msg: "a \\" b" rest', [['key', 'msg'], ['punctuation', ':'], ['string', '"a \\" b"']]],
    ["msg: 'open", [['key', 'msg'], ['punctuation', ':'], ['string', "'open"]]],
    ['- item', [['punctuation', '-']]],
    ['- off', [['punctuation', '-'], ['constant', 'off']]],
    ['-5', [['number', '-5']]],
    // "a:b" has no blank after its colon, so it is no key.
    ['a:b', []],
    // The constant test is made at every position, so the end of a longer word matches.
    ['mode: python', [['key', 'mode'], ['punctuation', ':'], ['constant', 'on']]],
    ['mode: nonstop', [['key', 'mode'], ['punctuation', ':']]],
  ])('colours %s', (line, expected) => {
    expect(pairs(line)).toEqual(expected);
  });

  it('starts and ends every line in the state "none"', () => {
    expect(tokenizeYaml('text: "open', { kind: 'block', close: '-->' }).state).toEqual({ kind: 'none' });
  });
});
