// The records every tokenizer produces: tokens of one line and the state carried to the next.
// They live apart from the dispatcher so that each tokenizer can import them without a cycle;
// `./tokenize` re-exports them as the public surface.

/** The kinds of coloured text; the renderer draws a token of type T with the class `tok-T`. */
export type TokenType =
  | 'comment'
  | 'string'
  | 'number'
  | 'keyword'
  | 'type'
  | 'constant'
  | 'function'
  | 'property'
  | 'variable'
  | 'operator'
  | 'punctuation'
  | 'tag'
  | 'attr'
  | 'heading'
  | 'emphasis'
  | 'code'
  | 'link'
  | 'key'
  | 'add'
  | 'del'
  | 'hunk';

/** Every token type, in a fixed order (for style sheets, skins and tests). */
export const tokenTypes: readonly TokenType[] = [
  'comment', 'string', 'number', 'keyword', 'type', 'constant', 'function', 'property',
  'variable', 'operator', 'punctuation', 'tag', 'attr', 'heading', 'emphasis', 'code',
  'link', 'key', 'add', 'del', 'hunk',
];

/**
 * One coloured stretch of a line: `start` is the offset of its first UTF-16 code unit from the
 * line start, `end` the offset just after its last. The tokens of a line are always in increasing
 * order and never overlap; only the code token of an empty line inside a Markdown fence is empty.
 */
export interface Token {
  start: number;
  end: number;
  type: TokenType;
}

/**
 * The state in which a line is entered: nothing open, inside a block or HTML comment that ends
 * at `close`, inside a string that ends at `delim` (one character or three), or inside a
 * Markdown fence opened with `marker` (a backtick or a tilde).
 */
export type LineState =
  | { kind: 'none' }
  | { kind: 'block'; close: string }
  | { kind: 'string'; delim: string }
  | { kind: 'fence'; marker: string };

/** The tokens of one line and the state in which the next line is entered. */
export interface LineResult {
  tokens: Token[];
  state: LineState;
}

/** The shared "nothing open" state; tokenizers return it instead of allocating a new one. */
export const NONE: LineState = Object.freeze({ kind: 'none' }) as LineState;

/** True when two line states describe the same situation (same kind and same text field). */
export function sameLineState(a: LineState, b: LineState): boolean {
  if (a === b) return true;
  switch (a.kind) {
    case 'none':
      return b.kind === 'none';
    case 'block':
      return b.kind === 'block' && a.close === b.close;
    case 'string':
      return b.kind === 'string' && a.delim === b.delim;
    case 'fence':
      return b.kind === 'fence' && a.marker === b.marker;
  }
}
