import { describe, expect, it } from 'vitest';
import type { LineState } from './token';
import { tokenizeMarkup } from './tokenize-markup';

const NONE: LineState = { kind: 'none' };
const IN_COMMENT: LineState = { kind: 'block', close: '-->' };

function pairs(line: string, state: LineState = NONE): [string, string][] {
  return tokenizeMarkup(line, state).tokens.map((t) => [t.type, line.slice(t.start, t.end)]);
}

describe('tokenizeMarkup', () => {
  it.each([
    ['<div class="box" id=\'main\'>Hello</div>', [
      ['tag', 'div'], ['attr', 'class'], ['string', '"box"'], ['attr', 'id'], ['string', "'main'"],
      ['punctuation', '</'], ['tag', 'div'],
    ]],
    ['</section>', [['punctuation', '</'], ['tag', 'section']]],
    ['<svg:rect x-pos=1 data.v=a @click=go :bind=1/>', [
      ['tag', 'svg:rect'], ['attr', 'x-pos'], ['attr', 'data.v'], ['attr', 'a'], ['attr', '@click'],
      ['attr', 'go'], ['attr', ':bind'],
    ]],
    ['<input disabled>', [['tag', 'input'], ['attr', 'disabled']]],
    ['<a title="x > y">link</a>', [['tag', 'a'], ['attr', 'title'], ['string', '"x > y"'], ['punctuation', '</'], ['tag', 'a']]],
    ['<!DOCTYPE html><p>', [['tag', 'p']]],
    ['<?xml version="1.0"?><root/>', [['tag', 'root']]],
    ['<!DOCTYPE html', []],
    ['text only & more', []],
    ['a <!-- note --> b <i>', [['comment', '<!-- note -->'], ['tag', 'i']]],
    // A closing tag that does not end on its line gets no "</" token.
    ['</div', [['tag', 'div']]],
    ['<p title="open', [['tag', 'p'], ['attr', 'title'], ['string', '"open']]],
  ])('colours %s', (line, expected) => {
    expect(pairs(line)).toEqual(expected);
  });

  it('puts the "</" token of a closing tag before its name and leaves the ">" plain', () => {
    const { tokens } = tokenizeMarkup('</b>');
    expect(tokens).toEqual([
      { start: 0, end: 2, type: 'punctuation' },
      { start: 2, end: 3, type: 'tag' },
    ]);
  });

  it('does not carry an open quoted value to the next line', () => {
    expect(tokenizeMarkup('<p title="open').state).toEqual(NONE);
  });

  it('closes an HTML comment opened two lines earlier', () => {
    const lines = ['<p>Hi <!-- a', 'b <i>', 'c --> <b>'];
    let state: LineState = NONE;
    const seen = lines.map((line) => {
      const entered = state;
      const result = tokenizeMarkup(line, state);
      state = result.state;
      return { entered, pairs: result.tokens.map((t) => [t.type, line.slice(t.start, t.end)]) };
    });
    expect(seen).toEqual([
      { entered: NONE, pairs: [['tag', 'p'], ['comment', '<!-- a']] },
      { entered: IN_COMMENT, pairs: [['comment', 'b <i>']] },
      { entered: IN_COMMENT, pairs: [['comment', 'c -->'], ['tag', 'b']] },
    ]);
    expect(state).toEqual(NONE);
  });

  it('reads a state it cannot produce as "none"', () => {
    expect(pairs('a */ <b>', { kind: 'block', close: '*/' })).toEqual([['tag', 'b']]);
    expect(pairs('a --> <b>', { kind: 'fence', marker: '`' })).toEqual([['tag', 'b']]);
  });

  it('keeps the comment state over an empty line without tokens', () => {
    expect(tokenizeMarkup('', IN_COMMENT)).toEqual({ tokens: [], state: IN_COMMENT });
  });
});
