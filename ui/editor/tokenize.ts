// Entry point of syntax colouring: picks the tokenizer of a language and runs it over one line
// or a whole text, carrying the line state from line to line.
import { lexLine } from './lexer';
import { hasKeywords, lexedLanguages, profileFor } from './profiles';
import { NONE, type LineResult, type LineState, type Token } from './token';
import { tokenizeDiff } from './tokenize-diff';
import { tokenizeEnv } from './tokenize-env';
import { tokenizeIni } from './tokenize-ini';
import { tokenizeLog } from './tokenize-log';
import { tokenizeMarkdown } from './tokenize-markdown';
import { tokenizeMarkup } from './tokenize-markup';
import { tokenizePlain } from './tokenize-plain';
import { tokenizeYaml } from './tokenize-yaml';

export { sameLineState, tokenTypes } from './token';
export type { LineResult, LineState, Token, TokenType } from './token';

/** A tokenizer of one line: the line and the state it is entered in, to tokens and next state. */
export type LineTokenizer = (line: string, state: LineState) => LineResult;

/** The tokens of every line of a text and the state in which each line was entered. */
export interface TokenizedText {
  lines: Token[][];
  states: LineState[];
}

/** The languages whose colouring is line-shaped, each with its own tokenizer. */
export const specialTokenizers: Readonly<Record<string, LineTokenizer>> = {
  html: tokenizeMarkup,
  xml: tokenizeMarkup,
  markdown: tokenizeMarkdown,
  yaml: tokenizeYaml,
  ini: tokenizeIni,
  env: tokenizeEnv,
  diff: tokenizeDiff,
  log: tokenizeLog,
  plaintext: tokenizePlain,
  csv: tokenizePlain,
};

const lexedSet: ReadonlySet<string> = new Set(lexedLanguages);
// One bound lexer per lexed language, made on first use; only known ids ever enter it.
const lexerCache = new Map<string, LineTokenizer>();

// The tokenizer of a language id, or null when the id is coloured by nothing.
function tokenizerFor(languageId: string): LineTokenizer | null {
  if (Object.hasOwn(specialTokenizers, languageId)) return specialTokenizers[languageId];
  const cached = lexerCache.get(languageId);
  if (cached) return cached;
  if (!lexedSet.has(languageId) && !hasKeywords(languageId)) return null;
  const profile = profileFor(languageId);
  const tokenizer: LineTokenizer = (line, state) => lexLine(line, profile, state);
  lexerCache.set(languageId, tokenizer);
  return tokenizer;
}

/**
 * Tokenizes one line of the language `languageId`, entered in `state`. Answers the tokens, ordered
 * and without overlaps, and the state in which the next line is entered. An id that no tokenizer
 * serves gives no tokens and the state "none". Never throws.
 */
export function tokenizeLine(languageId: string, line: string, state: LineState = NONE): LineResult {
  const tokenizer = tokenizerFor(languageId);
  return tokenizer ? tokenizer(line, state) : { tokens: [], state: NONE };
}

/**
 * Tokenizes a whole text, split at LF: `lines[i]` holds the tokens of line i and `states[i]` the
 * state in which it was entered (the first line's is "none"). A carriage return before the LF
 * stays part of its line.
 */
export function tokenizeText(languageId: string, text: string): TokenizedText {
  const tokenizer = tokenizerFor(languageId);
  const lines: Token[][] = [];
  const states: LineState[] = [];
  let state: LineState = NONE;
  let from = 0;
  for (;;) {
    const lf = text.indexOf('\n', from);
    const line = lf < 0 ? text.slice(from) : text.slice(from, lf);
    states.push(state);
    if (tokenizer) {
      const result = tokenizer(line, state);
      lines.push(result.tokens);
      state = result.state;
    } else {
      lines.push([]);
    }
    if (lf < 0) break;
    from = lf + 1;
  }
  return { lines, states };
}
