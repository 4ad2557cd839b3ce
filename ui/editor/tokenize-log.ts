// Log-file colouring: the first level word of a line.
import { NONE, type LineResult, type LineState, type Token, type TokenType } from './token';

/** The colour of each level word. */
export const logLevelTypes: Readonly<Record<string, TokenType>> = {
  ERROR: 'del',
  FATAL: 'del',
  CRITICAL: 'del',
  WARN: 'constant',
  WARNING: 'constant',
  INFO: 'keyword',
  DEBUG: 'keyword',
  TRACE: 'keyword',
};

// Whole words, with case; \b is the ASCII word boundary.
const levelWord = /\b(?:INFO|WARN|WARNING|ERROR|DEBUG|TRACE|FATAL|CRITICAL)\b/;

/**
 * Tokenizes one line of a log: the first level word (INFO, WARN, WARNING, ERROR, DEBUG, TRACE,
 * FATAL or CRITICAL, whole and in capitals) gets a token; later ones stay plain. Every line
 * starts and ends in the state "none".
 */
export function tokenizeLog(line: string, _state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const match = levelWord.exec(line);
  if (match) {
    tokens.push({ start: match.index, end: match.index + match[0].length, type: logLevelTypes[match[0]] });
  }
  return { tokens, state: NONE };
}
