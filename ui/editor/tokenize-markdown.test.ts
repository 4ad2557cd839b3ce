import { describe, expect, it } from 'vitest';
import type { LineState } from './token';
import { tokenizeMarkdown } from './tokenize-markdown';

const NONE: LineState = { kind: 'none' };
const BACKTICK_FENCE: LineState = { kind: 'fence', marker: '`' };

function pairs(line: string, state: LineState = NONE): [string, string][] {
  return tokenizeMarkdown(line, state).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

describe('tokenizeMarkdown', () => {
  it.each([
    ['# Title', [['heading', '# Title']]],
    ['  ###### Six', [['heading', '  ###### Six']]],
    ['####### seven', []],
    ['#hashtag', []],
    ['> quoted *text*', [['punctuation', '>'], ['emphasis', '*'], ['emphasis', '*']]],
    ['- item', [['punctuation', '-']]],
    ['  * item', [['punctuation', '*']]],
    ['+ item', [['punctuation', '+']]],
    ['12. item', [['punctuation', '12.']]],
    ['12.5 percent', []],
    ['-item', []],
    ['---', [['comment', '---']]],
    ['  *****', [['comment', '  *****']]],
    ['___', [['comment', '___']]],
    ['--', []],
    ['-*-', []],
    // A list marker is tried before a rule.
    ['- - -', [['punctuation', '-']]],
    ['Use `npm ci` here', [['code', '`npm ci`']]],
    ['a lone ` tick', []],
    ['See [the docs](http://x.y/z) now', [['link', '[the docs]'], ['link', '(http://x.y/z)']]],
    ['[not a link] (gap)', []],
    ['[open](no close', []],
    ['**bold** and __strong__', [['emphasis', '**'], ['emphasis', '**'], ['emphasis', '__'], ['emphasis', '__']]],
    ['***all*** of it', [['emphasis', '***'], ['emphasis', '***']]],
    ['a * b', []],
    ['snake_case_name', [['emphasis', '_'], ['emphasis', '_']]],
  ])('colours %s', (line, expected) => {
    expect(pairs(line)).toEqual(expected);
  });

  it.each([
    ['```', BACKTICK_FENCE],
    ['```ts', BACKTICK_FENCE],
    ['   ~~~~ python', { kind: 'fence', marker: '~' }],
    ['```js code```', NONE],
  ])('makes %s a code line ending in the right state', (line, state) => {
    const result = tokenizeMarkdown(line, NONE);
    expect(result.tokens).toEqual([{ start: 0, end: line.length, type: 'code' }]);
    expect(result.state).toEqual(state);
  });

  it('colours a fenced block as code until a line that starts with the marker', () => {
    const lines = ['```', '# not a heading', '', '  ~~~ still code', '  ``` ', 'after *x*'];
    let state: LineState = NONE;
    const seen = lines.map((line) => {
      const result = tokenizeMarkdown(line, state);
      state = result.state;
      return { tokens: result.tokens, state };
    });
    expect(seen).toEqual([
      { tokens: [{ start: 0, end: 3, type: 'code' }], state: BACKTICK_FENCE },
      { tokens: [{ start: 0, end: 15, type: 'code' }], state: BACKTICK_FENCE },
      // The only empty token: an empty line inside a fence.
      { tokens: [{ start: 0, end: 0, type: 'code' }], state: BACKTICK_FENCE },
      { tokens: [{ start: 0, end: 16, type: 'code' }], state: BACKTICK_FENCE },
      { tokens: [{ start: 0, end: 6, type: 'code' }], state: NONE },
      { tokens: [{ start: 6, end: 7, type: 'emphasis' }, { start: 8, end: 9, type: 'emphasis' }], state: NONE },
    ]);
  });

  it('closes a tilde fence only at a tilde', () => {
    const marker: LineState = { kind: 'fence', marker: '~' };
    expect(tokenizeMarkdown('```', marker).state).toEqual(marker);
    expect(tokenizeMarkdown('~', marker).state).toEqual(NONE);
  });
});
