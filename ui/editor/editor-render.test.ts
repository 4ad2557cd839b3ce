import { describe, expect, it } from 'vitest';
import { buildLine, lineRuns, visibleWindow, windowCovers } from './editor-render';
import type { Token } from './tokenize';

const tok = (start: number, end: number, type: Token['type']): Token => ({ start, end, type });

describe('buildLine', () => {
  it.each<[string, string, Token[], boolean, string]>([
    ['escapes a line without tokens', 'a<b>&c', [], false, 'a&lt;b&gt;&amp;c'],
    ['wraps tokens in spans and keeps the text between them plain', 'let x = 1', [tok(0, 3, 'keyword'), tok(8, 9, 'number')], false, '<span class="tok-keyword">let</span> x = <span class="tok-number">1</span>'],
    ['escapes text inside tokens', '"<"', [tok(0, 3, 'string')], false, '<span class="tok-string">"&lt;"</span>'],
    ['draws a tab at column 2 as an arrow and one space', 'ab\tc', [], true, 'ab→ c<span class="tok-eol">¶</span>'],
    ['draws spaces as dots and ends every line with a pilcrow', ' a ', [], true, '·a·<span class="tok-eol">¶</span>'],
    ['carries the column across tokens when padding a tab', 'x\ty', [tok(0, 1, 'keyword')], true, '<span class="tok-keyword">x</span>→  y<span class="tok-eol">¶</span>'],
    ['gives an empty line only its pilcrow', '', [], true, '<span class="tok-eol">¶</span>'],
    ['draws nothing for an empty token', '', [tok(0, 0, 'code')], false, '<span class="tok-code"></span>'],
  ])('%s', (_, line, tokens, ws, html) => {
    expect(buildLine(line, tokens, ws, 4)).toBe(html);
  });

  it('keeps real blanks under drawn glyphs for wrapped lines', () => {
    expect(buildLine('a b\tc', [tok(0, 1, 'keyword')], true, 4, true)).toBe(
      '<span class="tok-keyword">a</span><span class="ed-sp"> </span>b<span class="ed-tab">\t</span>c<span class="tok-eol">¶</span>',
    );
  });
});

describe('lineRuns', () => {
  it('gives a blank inside a token a run of its own that keeps the token class, so that runs never nest', () => {
    expect(lineRuns('x "a b"', [tok(2, 7, 'string')], true, 4, true)).toEqual([
      { cls: '', text: 'x' },
      { cls: 'ed-sp', text: ' ' },
      { cls: 'tok-string', text: '"a' },
      { cls: 'tok-string ed-sp', text: ' ' },
      { cls: 'tok-string', text: 'b"' },
      { cls: 'tok-eol', text: '¶' },
    ]);
  });
});

describe('visibleWindow', () => {
  it.each([
    ['the top of a long text', 0, 230, 1000, 0, { from: 0, to: 10 }],
    ['a scrolled view with a margin', 2300, 230, 1000, 5, { from: 94, to: 115 }],
    ['the end of the text', 23000, 230, 1000, 5, { from: 994, to: 1000 }],
    ['a text shorter than the view', 0, 2300, 3, 20, { from: 0, to: 3 }],
  ])('covers %s', (_, top, height, count, margin, window) => {
    expect(visibleWindow(top, height, 23, count, margin)).toEqual(window);
  });

  it('tells whether a drawn window still covers the view', () => {
    expect(windowCovers({ from: 10, to: 50 }, { from: 20, to: 30 })).toBe(true);
    expect(windowCovers({ from: 10, to: 50 }, { from: 5, to: 30 })).toBe(false);
    expect(windowCovers({ from: 10, to: 50 }, { from: 40, to: 51 })).toBe(false);
  });
});
