import { describe, expect, it } from 'vitest';
import { LineIndex } from './editor-lines';
import { languages } from './language-catalogue';
import { samples } from './samples';
import { TokenCache } from './editor-tokens';
import { tokenizeLine, tokenizeText, type LineState, type LineTokenizer, type Token } from './tokenize';

// A tokenizer of "/*" ... "*/" block comments that records which lines it was asked for.
function commentTokenizer(seen: string[]): LineTokenizer {
  return (line, state) => {
    seen.push(line);
    const tokens: Token[] = [];
    let p = 0;
    let open = state.kind === 'block';
    while (p <= line.length) {
      if (open) {
        const end = line.indexOf('*/', p);
        if (end === -1) {
          if (line.length > p) tokens.push({ start: p, end: line.length, type: 'comment' });
          return { tokens, state: { kind: 'block', close: '*/' } };
        }
        tokens.push({ start: p, end: end + 2, type: 'comment' });
        p = end + 2;
        open = false;
      } else {
        const start = line.indexOf('/*', p);
        if (start === -1) break;
        p = start;
        open = true;
      }
    }
    return { tokens, state: { kind: 'none' } as LineState };
  };
}

// Applies an edit to both the index and the cache, the way the widget does.
function edit(index: LineIndex, cache: TokenCache, text: string): void {
  const change = index.update(text);
  if (change) cache.replaceLines(change.first, change.oldCount, change.newCount);
}

const lines = (n: number): string => Array.from({ length: n }, (_, i) => `line ${i}`).join('\n');

describe('TokenCache', () => {
  it('tokenizes lazily, only as far as asked', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(100));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    cache.ensure(10, (i) => index.lineText(i));
    expect(seen).toHaveLength(10);
    cache.ensure(10, (i) => index.lineText(i));
    expect(seen).toHaveLength(10);
  });

  it('re-tokenizes only the edited line when the state after it is unchanged', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(100));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    cache.ensure(100, (i) => index.lineText(i));
    seen.length = 0;
    edit(index, cache, index.text.replace('line 50', 'line fifty'));
    cache.ensure(100, (i) => index.lineText(i));
    expect(seen).toEqual(['line fifty']);
  });

  it('stops re-tokenizing as soon as the entering state matches the cached one', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(100));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    cache.ensure(100, (i) => index.lineText(i));
    // Opening a comment on line 10 and closing it on line 13 changes lines 10 to 13 only.
    edit(index, cache, index.text.replace('line 10', 'line 10 /*'));
    edit(index, cache, index.text.replace('line 13', '*/ line 13'));
    seen.length = 0;
    cache.ensure(100, (i) => index.lineText(i));
    expect(seen).toEqual(['line 10 /*', 'line 11', 'line 12', '*/ line 13']);
    expect(cache.tokensOf(11)).toEqual([{ start: 0, end: 7, type: 'comment' }]);
    expect(cache.tokensOf(14)).toEqual([]);
  });

  it('carries a newly opened comment on until the end when nothing closes it', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(30));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    cache.ensure(30, (i) => index.lineText(i));
    edit(index, cache, index.text.replace('line 20', '/* line 20'));
    seen.length = 0;
    cache.ensure(30, (i) => index.lineText(i));
    expect(seen).toHaveLength(10);
    expect(cache.tokensOf(29)[0].type).toBe('comment');
  });

  it('keeps cached lines below the view that the edit did not reach', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(50));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    cache.ensure(50, (i) => index.lineText(i));
    edit(index, cache, index.text.replace('line 2', 'line two'));
    seen.length = 0;
    cache.ensure(5, (i) => index.lineText(i));
    expect(seen).toEqual(['line two']);
    cache.ensure(50, (i) => index.lineText(i));
    expect(seen).toEqual(['line two']);
  });

  it('matches a whole-text tokenize after random edits in a real language', () => {
    const sample = 'const a = 1; /* note\n still */ let b = "x";\n`tpl\nmore` + f(a)\n// end\n';
    let text = sample.repeat(20);
    const index = new LineIndex(text);
    const cache = new TokenCache((line, state) => tokenizeLine('javascript', line, state), index.lineCount);
    const pieces = ['/*', '*/', '"', '`', '\n', 'x', ''];
    let seed = 3;
    for (let step = 0; step < 120; step++) {
      seed = (seed * 48271) % 2147483647;
      const at = seed % (text.length + 1);
      const cut = seed % 3;
      text = text.slice(0, at) + pieces[seed % pieces.length] + text.slice(at + cut);
      edit(index, cache, text);
      const upTo = step % 5 === 0 ? index.lineCount : Math.min(index.lineCount, seed % 40);
      cache.ensure(upTo, (i) => index.lineText(i));
      const whole = tokenizeText('javascript', text).lines;
      for (let i = 0; i < upTo; i++) expect(cache.tokensOf(i)).toEqual(whole[i]);
    }
  });
});

// Pieces that open or close a state carried from line to line in some language of the
// catalogue: quotes, comment openers and closers, raw and long strings, markup sections, fences,
// block scalars, and line breaks to split and join lines around them.
const SIGNIFICANT = [
  '"', "'", '`', '\\', '"""', "'''", '/*', '*/', '//', '#', '--', '<!--', '-->', '(*', '*)', '{-', '-}',
  '--[[', ']]', '[[', '=begin\n', '\n=end\n', '<<EOF\n', '\nEOF\n', 'r#"', '"#', '@"', '$"', '${', '}', '{',
  '<', '>', '</', '<script>', '</script>', '<style>', '</style>', '<![CDATA[', ']]>', '<?php ', '?>',
  '```', '~~~', '\n---\n', ': |\n', ': >\n', '  ', '\t', '[', 'REM ', '::', ';', '=', '@@ ', '+', '-',
  '\n', '\n', '\n', 'x', '',
];

// A seeded generator (Lehmer), so that a failure replays exactly.
function random(seed: number): (n: number) => number {
  let s = seed;
  return (n) => {
    s = (s * 48271) % 2147483647;
    return s % n;
  };
}

describe('incremental colouring equals a whole-text tokenize after any edits', () => {
  it.each(languages.map((l) => l.id))('%s', (id) => {
    const sample = samples[id];
    expect(sample).toBeDefined();
    const next = random(1 + ([...id].reduce((h, c) => h * 31 + c.charCodeAt(0), 7) % 100_000));
    let text = sample.repeat(3);
    const index = new LineIndex(text);
    const cache = new TokenCache((line, state) => tokenizeLine(id, line, state), index.lineCount);
    cache.ensure(index.lineCount, (i) => index.lineText(i));
    for (let step = 0; step < 80; step++) {
      // A significant piece or a slice of the sample, inserted over a short deletion.
      const at = next(text.length + 1);
      const from = next(sample.length);
      const piece = next(3) === 0 ? sample.slice(from, from + 1 + next(12)) : SIGNIFICANT[next(SIGNIFICANT.length)];
      text = text.slice(0, at) + piece + text.slice(at + next(4));
      edit(index, cache, text);
      // Often only the top of the text is asked for, as a view would.
      const upTo = step % 4 === 0 ? index.lineCount : Math.min(index.lineCount, next(60));
      cache.ensure(upTo, (i) => index.lineText(i));
      const whole = tokenizeText(id, text).lines;
      const got = Array.from({ length: upTo }, (_, i) => cache.tokensOf(i));
      expect({ step, got }).toEqual({ step, got: whole.slice(0, upTo) });
    }
  });
});

describe('colouring a view far below the verified lines', () => {
  const keepAll = (from: number, to: number) => ({ from, to });

  it('colours the view at once from a guessed state, then confirms it without tokenizing it again', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(20_000));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    const lineText = (i: number): string => index.lineText(i);
    cache.colourView(15_000, 15_050, keepAll(15_000, 15_050), lineText);
    // The view and a lead of lines above it, nothing more.
    expect(seen.length).toBeLessThan(300);
    expect(seen).toContain('line 15000');
    while (cache.verifyStep(15_050, 4000, lineText));
    expect(cache.verifiedLines).toBe(15_050);
    // The walk from the top found the guessed state right: the view's lines were not tokenized twice.
    expect(seen.filter((l) => l === 'line 15010')).toHaveLength(1);
  });

  it('corrects a guess that a construct opened far above proves wrong', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(20_000).replace('line 100\n', 'line 100 /*\n'));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    const lineText = (i: number): string => index.lineText(i);
    cache.colourView(15_000, 15_050, keepAll(15_000, 15_050), lineText);
    expect(cache.tokensOf(15_010)).toEqual([]);
    while (cache.verifyStep(15_050, 4000, lineText));
    cache.colourView(15_000, 15_050, keepAll(15_000, 15_050), lineText);
    expect(cache.tokensOf(15_010)).toEqual([{ start: 0, end: 'line 15010'.length, type: 'comment' }]);
  });

  it('keeps tokens only for the view, and makes them again for a view scrolled back to', () => {
    const seen: string[] = [];
    const index = new LineIndex(lines(3000).replace('line 10\n', 'line 10 /*\n'));
    const cache = new TokenCache(commentTokenizer(seen), index.lineCount);
    const lineText = (i: number): string => index.lineText(i);
    cache.colourView(2000, 2050, keepAll(2000, 2050), lineText);
    expect(cache.tokensOf(500)).toEqual([]);
    seen.length = 0;
    cache.colourView(500, 550, keepAll(500, 550), lineText);
    expect(seen).toHaveLength(50);
    expect(cache.tokensOf(500)).toEqual([{ start: 0, end: 'line 500'.length, type: 'comment' }]);
  });
});
