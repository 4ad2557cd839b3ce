// Environment-file colouring: comments and NAME=value assignments with an optional export.
import { skipWhiteSpace } from './chars';
import { pushValue } from './tokenize-ini';
import { NONE, type LineResult, type LineState, type Token } from './token';

// An optional "export" with its blanks, a name, optional blanks and "=", from the sticky index.
const assignment = /(export\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*=/iy;

/** Tokenizes one line of an environment file; every line starts and ends in the state "none". */
export function tokenizeEnv(line: string, _state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const t = skipWhiteSpace(line);
  if (line.charCodeAt(t) === 35 /* # */) {
    tokens.push({ start: 0, end: line.length, type: 'comment' });
    return { tokens, state: NONE };
  }
  assignment.lastIndex = t;
  const match = assignment.exec(line);
  if (match) {
    const prefix = match[1] ?? '';
    const nameStart = t + prefix.length;
    const nameEnd = nameStart + match[2].length;
    const equals = t + match[0].length - 1;
    if (prefix) tokens.push({ start: t, end: nameStart, type: 'keyword' });
    tokens.push({ start: nameStart, end: nameEnd, type: 'key' });
    tokens.push({ start: equals, end: equals + 1, type: 'punctuation' });
    pushValue(line, equals + 1, tokens);
  }
  return { tokens, state: NONE };
}
