// Per-line token cache of the widget. Each line keeps its tokens, the state it was entered in
// and the state it hands to the next line. Lines are tokenized lazily, top down, only as far as
// the view needs; after an edit only the replaced lines lose their tokens, and the walk that
// follows re-tokenizes a cached line only while the state reaching it differs from the one it
// was tokenized with. Once the states agree again the rest of the cache stands as it is.
//
// A view far below the verified lines (a jump to line 900,000) is coloured at once from a
// guessed state: the state known some lines above it, or the plain state. Those lines are
// tentative like any other below `validTo`; the walk from the top, run in idle steps
// (`verifyStep`), confirms them where its state agrees and re-tokenizes them where it does not.
// Away from the view only the states are kept (see `keep`), so a long walk holds no tokens.
//
//   lines [0, validTo)      verified: states (and tokens, near the view) follow from the lines above
//   lines [validTo, count)  tentative: tokens (or null) that hold if their entering state does

import { BlockArray } from './block-array';
import { sameLineState, type LineState, type LineTokenizer, type Token } from './tokenize';

const NONE: LineState = { kind: 'none' };
// A view this many lines below the verified ones is coloured from a guessed state; a nearer
// one has the lines above it tokenized first.
const GUESS_BEYOND = 5000;
// Lines tokenized above a view coloured from a guessed state, so that a construct opened
// shortly before the view (a block comment) is seen.
const GUESS_LEAD = 200;

/** Lines whose tokens the cache keeps; the others keep their states only. */
export interface KeptLines {
  from: number;
  to: number;
}

/** Token cache for the lines of one text in one language. */
export class TokenCache {
  private tokens = new BlockArray<Token[] | null>(0, null);
  // The state each line was tokenized in and the one it hands on; null where never tokenized.
  private enter = new BlockArray<LineState | null>(0, null);
  private exit = new BlockArray<LineState | null>(0, null);
  // Lines whose tokens are kept; null for all.
  private keep: KeptLines | null = null;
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
    this.tokens = new BlockArray<Token[] | null>(lineCount, null);
    this.enter = new BlockArray<LineState | null>(lineCount, null);
    this.exit = new BlockArray<LineState | null>(lineCount, null);
    this.validTo = 0;
  }

  /** `oldCount` lines from `first` were replaced by `newCount` lines of new text. */
  replaceLines(first: number, oldCount: number, newCount: number): void {
    if (oldCount === newCount) {
      // Typing within lines: cleared in place.
      this.tokens.fill(null, first, first + newCount);
      this.enter.fill(null, first, first + newCount);
      this.exit.fill(null, first, first + newCount);
    } else {
      this.tokens.splice(first, oldCount, newCount, null);
      this.enter.splice(first, oldCount, newCount, null);
      this.exit.splice(first, oldCount, newCount, null);
    }
    if (this.validTo > first) this.validTo = first;
  }

  /**
   * Makes lines [0, upTo) right, reading each line's text through `lineText`. A cached line is
   * reused when it was tokenized in the state that now reaches it; any other is tokenized.
   */
  ensure(upTo: number, lineText: (line: number) => string): void {
    const end = Math.min(upTo, this.tokens.length);
    let state = this.validTo === 0 ? NONE : this.exit.get(this.validTo - 1)!;
    for (let i = this.validTo; i < end; i++) state = this.walk(i, state, lineText);
    if (end > this.validTo) this.validTo = end;
  }

  /**
   * Colours lines [from, to) for a view: the lines above are made right first when they are
   * few, else the view is tokenized from a guessed state (see the head of this file), to be
   * confirmed by `verifyStep`. Tokens are kept for `keep` (the view and its margin) only.
   */
  colourView(from: number, to: number, keep: KeptLines, lineText: (line: number) => string): void {
    this.keep = keep;
    const end = Math.min(to, this.tokens.length);
    if (from - this.validTo <= GUESS_BEYOND) this.ensure(end, lineText);
    else {
      const start = Math.max(this.validTo, from - GUESS_LEAD);
      let state = (start > 0 ? this.exit.get(start - 1) : NONE) ?? NONE;
      for (let i = start; i < end; i++) state = this.walk(i, state, lineText);
    }
    // Lines walked while out of view kept their states only: their tokens are made again.
    for (let i = Math.max(0, from); i < end; i++) {
      const enter = this.enter.get(i);
      if (this.tokens.get(i) === null && enter) {
        this.tokens.set(i, this.tokenize(lineText(i), enter).tokens);
        this.tokenizedLines++;
      }
    }
  }

  /**
   * Carries the verified lines on by at most `lines` lines toward line `upTo`; answers whether
   * lines remain to verify.
   */
  verifyStep(upTo: number, lines: number, lineText: (line: number) => string): boolean {
    const end = Math.min(upTo, this.validTo + lines);
    this.ensure(end, lineText);
    return this.validTo < Math.min(upTo, this.tokens.length);
  }

  // Brings line `i` to the entering `state`: kept as it is when it was tokenized in that state
  // (its tokens made again only where dropped and wanted), tokenized otherwise. Answers the
  // state it hands on.
  private walk(i: number, state: LineState, lineText: (line: number) => string): LineState {
    const kept = this.keeps(i);
    const enter = this.enter.get(i);
    if (enter && sameLineState(enter, state) && (this.tokens.get(i) !== null || !kept)) {
      if (!kept) this.tokens.set(i, null);
      return this.exit.get(i)!;
    }
    const r = this.tokenize(lineText(i), state);
    this.tokens.set(i, kept ? r.tokens : null);
    this.enter.set(i, state);
    // An unchanged state is shared rather than held once per line.
    const next = sameLineState(r.state, state) ? state : r.state;
    this.exit.set(i, next);
    this.tokenizedLines++;
    return next;
  }

  private keeps(i: number): boolean {
    return this.keep === null || (i >= this.keep.from && i < this.keep.to);
  }

  /** Tokens of line `i`; only meaningful for a line below `verifiedLines` or coloured for a view. */
  tokensOf(i: number): Token[] {
    return this.tokens.get(i) ?? [];
  }
}
