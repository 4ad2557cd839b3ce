// Per-line token cache of the widget. Each line keeps its tokens, the state it was entered in
// and the state it hands to the next line. Lines are tokenized lazily, top down, only as far as
// the view needs; after an edit only the replaced lines lose their tokens, and the walk that
// follows re-tokenizes a cached line only while the state reaching it differs from the one it
// was tokenized with. Once the states agree again the rest of the cache stands as it is.
//
//   lines [0, validTo)      verified: tokens and states follow from the lines above
//   lines [validTo, count)  tentative: tokens (or null) that hold if their entering state does

import { sameLineState, type LineState, type LineTokenizer, type Token } from './tokenize';

const NONE: LineState = { kind: 'none' };

/** Token cache for the lines of one text in one language. */
export class TokenCache {
  private tokens: (Token[] | null)[] = [];
  private enter: LineState[] = [];
  private exit: LineState[] = [];
  private validTo = 0;
  /** Lines tokenized since construction; lets tests and benchmarks see the work done. */
  tokenizedLines = 0;

  /** `tokenize` does the real work; `lineCount` is the number of lines of the text. */
  constructor(private tokenize: LineTokenizer, lineCount = 1) {
    this.reset(lineCount);
  }

  /** Number of lines the cache describes. */
  get lineCount(): number {
    return this.tokens.length;
  }

  /** Number of lines, from the top, whose tokens are known to be right. */
  get verifiedLines(): number {
    return this.validTo;
  }

  /** Drops every cached line (new text or new tokenizer), keeping `lineCount` empty slots. */
  reset(lineCount: number, tokenize?: LineTokenizer): void {
    if (tokenize) this.tokenize = tokenize;
    this.tokens = new Array<Token[] | null>(lineCount).fill(null);
    this.enter = new Array<LineState>(lineCount).fill(NONE);
    this.exit = new Array<LineState>(lineCount).fill(NONE);
    this.validTo = 0;
  }

  /** `oldCount` lines from `first` were replaced by `newCount` lines of new text. */
  replaceLines(first: number, oldCount: number, newCount: number): void {
    const blanks = newCount;
    if (oldCount === newCount) {
      // Typing within lines: cleared in place, sparing three copies of the arrays' tails.
      this.tokens.fill(null, first, first + newCount);
      this.enter.fill(NONE, first, first + newCount);
      this.exit.fill(NONE, first, first + newCount);
    } else if (blanks > 4096) {
      // Rebuilt rather than spliced: a spread of that many arguments could overflow the stack.
      const rebuild = <T>(list: T[], fill: T): T[] =>
        list.slice(0, first).concat(new Array<T>(blanks).fill(fill), list.slice(first + oldCount));
      this.tokens = rebuild(this.tokens, null);
      this.enter = rebuild(this.enter, NONE);
      this.exit = rebuild(this.exit, NONE);
    } else {
      this.tokens.splice(first, oldCount, ...new Array<Token[] | null>(blanks).fill(null));
      this.enter.splice(first, oldCount, ...new Array<LineState>(blanks).fill(NONE));
      this.exit.splice(first, oldCount, ...new Array<LineState>(blanks).fill(NONE));
    }
    if (this.validTo > first) this.validTo = first;
  }

  /**
   * Makes lines [0, upTo) right, reading each line's text through `lineText`. A cached line is
   * reused when it was tokenized in the state that now reaches it; any other is tokenized.
   */
  ensure(upTo: number, lineText: (line: number) => string): void {
    const end = Math.min(upTo, this.tokens.length);
    let state = this.validTo === 0 ? NONE : this.exit[this.validTo - 1];
    for (let i = this.validTo; i < end; i++) {
      if (this.tokens[i] !== null && sameLineState(this.enter[i], state)) {
        state = this.exit[i];
        continue;
      }
      const r = this.tokenize(lineText(i), state);
      this.tokens[i] = r.tokens;
      this.enter[i] = state;
      this.exit[i] = r.state;
      state = r.state;
      this.tokenizedLines++;
    }
    if (end > this.validTo) this.validTo = end;
  }

  /** Tokens of line `i`; only meaningful for a line below `verifiedLines`. */
  tokensOf(i: number): Token[] {
    return this.tokens[i] ?? [];
  }
}
