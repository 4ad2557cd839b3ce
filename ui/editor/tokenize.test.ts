import { describe, expect, it } from 'vitest';
import { languages } from './language-catalogue';
import { samples } from './samples';
import { sameLineState, tokenizeLine, tokenizeText, type LineState, type Token } from './tokenize';

const NONE: LineState = { kind: 'none' };

/** The first fault in a token list: out of order, overlapping, empty or outside the line. */
function orderFault(tokens: readonly Token[], lineLength: number, emptyAllowed: boolean): string | null {
  let last = 0;
  for (const [i, t] of tokens.entries()) {
    if (t.start < last) return `token ${i} starts at ${t.start}, before ${last}`;
    if (t.end < t.start || (t.end === t.start && !emptyAllowed)) return `token ${i} is empty or reversed`;
    if (t.end > lineLength) return `token ${i} ends at ${t.end}, past the line (${lineLength})`;
    last = t.end;
  }
  return null;
}

// A small deterministic generator, so that a failing line can be reproduced.
function* randomLines(seed: number, count: number): Generator<string> {
  const alphabet = 'ab_$%#@:;=-+*/<>!?.,()[]{}"\'`\\~ \t019xeE';
  let x = seed;
  for (let n = 0; n < count; n++) {
    let line = '';
    const length = (n * 7) % 23;
    for (let i = 0; i < length; i++) {
      x = (x * 1103515245 + 12345) & 0x7fffffff;
      line += alphabet[x % alphabet.length];
    }
    yield line;
  }
}

describe('samples', () => {
  it('hold a sample for every language of the catalogue', () => {
    expect(Object.keys(samples).sort()).toEqual(languages.map((l) => l.id).sort());
  });
});

describe('tokenizeText', () => {
  it.each(languages.map((l) => l.id))('gives ordered, non-overlapping tokens over the %s sample', (id) => {
    const text = samples[id];
    const { lines, states } = tokenizeText(id, text);
    const textLines = text.split('\n');
    expect(lines).toHaveLength(textLines.length);
    expect(states).toHaveLength(textLines.length);
    textLines.forEach((line, i) => {
      const emptyAllowed = id === 'markdown' && states[i].kind === 'fence' && line === '';
      expect(orderFault(lines[i], line.length, emptyAllowed), `line ${i + 1}: ${line}`).toBeNull();
    });
  });

  it.each(languages.map((l) => l.id))('gives ordered, non-overlapping tokens over random %s lines', (id) => {
    let state: LineState = NONE;
    for (const line of randomLines(id.length * 7919, 400)) {
      const result = tokenizeLine(id, line, state);
      const emptyAllowed = id === 'markdown' && state.kind === 'fence' && line === '';
      expect(orderFault(result.tokens, line.length, emptyAllowed), JSON.stringify(line)).toBeNull();
      state = result.state;
    }
  });

  it('colours every lexed and line-shaped sample except plain text and CSV', () => {
    for (const { id } of languages) {
      const count = tokenizeText(id, samples[id]).lines.reduce((sum, line) => sum + line.length, 0);
      if (id === 'plaintext' || id === 'csv') expect(count, id).toBe(0);
      else expect(count, id).toBeGreaterThan(0);
    }
  });

  it('records the state in which each line is entered', () => {
    const { lines, states } = tokenizeText('c', 'a /* one\ntwo\nthree */ b\nc');
    expect(states).toEqual([NONE, { kind: 'block', close: '*/' }, { kind: 'block', close: '*/' }, NONE]);
    expect(lines[1]).toEqual([{ start: 0, end: 3, type: 'comment' }]);
  });

  it('splits at LF only, leaving a CR at the end of its line', () => {
    const { lines } = tokenizeText('python', 'x = 1\r\n# c\r\n');
    expect(lines).toEqual([
      [{ start: 2, end: 3, type: 'operator' }, { start: 4, end: 5, type: 'number' }],
      [{ start: 0, end: 4, type: 'comment' }],
      [],
    ]);
  });

  it('answers one empty line for an empty text', () => {
    expect(tokenizeText('javascript', '')).toEqual({ lines: [[]], states: [NONE] });
  });

  it('gives an id without a tokenizer lines without tokens', () => {
    expect(tokenizeText('klingon', 'if (x) { "y" }\n/* z')).toEqual({ lines: [[], []], states: [NONE, NONE] });
  });
});

describe('tokenizeLine', () => {
  it.each([
    ['html', '<b>', 'tag'],
    ['xml', '<b>', 'tag'],
    ['markdown', '# b', 'heading'],
    ['yaml', 'a: 1', 'key'],
    ['ini', '[b]', 'heading'],
    ['env', 'A=1', 'key'],
    ['diff', '+b', 'add'],
    ['log', 'INFO b', 'keyword'],
    ['rust', 'fn', 'keyword'],
    ['perl', 'f()', 'function'],
  ])('sends %s to its tokenizer', (id, line, firstType) => {
    expect(tokenizeLine(id, line).tokens[0]?.type).toBe(firstType);
  });

  // "#" starts a comment in both; "//" is an operator (Perl's defined-or, R's nothing).
  it.each([
    ['perl', 'my $x = $a // 2; # half'],
    ['r', 'x <- a // 2 # half'],
  ])('colours %s "#" comments and not "//"', (id, line) => {
    const comments = tokenizeLine(id, line).tokens.filter((t) => t.type === 'comment');
    expect(comments.map((t) => line.slice(t.start, t.end))).toEqual(['# half']);
  });

  it.each(['plaintext', 'csv'])('gives %s no tokens', (id) => {
    expect(tokenizeLine(id, '"a", 1, <b>, # c')).toEqual({ tokens: [], state: NONE });
  });

  it('starts in "none" when no state is given', () => {
    expect(tokenizeLine('c', 'a */ b').tokens.map((t) => t.type)).toEqual(['operator', 'operator']);
    expect(tokenizeLine('c', 'a */ b', { kind: 'block', close: '*/' }).tokens.map((t) => t.type)).toEqual(['comment']);
  });

  it('lets only the tokenizer that made a state read it', () => {
    const fence: LineState = { kind: 'fence', marker: '`' };
    expect(tokenizeLine('yaml', 'a: 1', fence).state).toEqual(NONE);
    expect(tokenizeLine('yaml', 'a: 1', fence).tokens[0].type).toBe('key');
  });
});

describe('sameLineState', () => {
  it.each([
    [NONE, { kind: 'none' }, true],
    [{ kind: 'block', close: '*/' }, { kind: 'block', close: '*/' }, true],
    [{ kind: 'block', close: '*/' }, { kind: 'block', close: '-->' }, false],
    [{ kind: 'string', delim: '"' }, { kind: 'string', delim: '"""' }, false],
    [{ kind: 'string', delim: "'" }, { kind: 'string', delim: "'" }, true],
    [{ kind: 'fence', marker: '`' }, { kind: 'fence', marker: '~' }, false],
    [{ kind: 'fence', marker: '`' }, { kind: 'block', close: '`' }, false],
    [NONE, { kind: 'string', delim: '"' }, false],
  ] as [LineState, LineState, boolean][])('compares %j with %j as %s', (a, b, same) => {
    expect(sameLineState(a, b)).toBe(same);
    expect(sameLineState(b, a)).toBe(same);
  });
});
