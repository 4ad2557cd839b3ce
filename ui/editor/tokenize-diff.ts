// Diff and patch colouring: one token over a whole line, or none.
import { NONE, type LineResult, type LineState, type Token } from './token';

/** Line beginnings of file headers and other diff metadata, coloured as comments. */
export const diffHeaderPrefixes: readonly string[] = [
  'diff', '---', '+++', 'index ', '===', 'new file', 'deleted file', 'similarity', 'rename ',
];

/** Tokenizes one line of a diff; every line starts and ends in the state "none". */
export function tokenizeDiff(line: string, _state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const n = line.length;
  if (diffHeaderPrefixes.some((prefix) => line.startsWith(prefix))) {
    tokens.push({ start: 0, end: n, type: 'comment' });
  } else {
    const first = line.charAt(0);
    if (first === '+') tokens.push({ start: 0, end: n, type: 'add' });
    else if (first === '-') tokens.push({ start: 0, end: n, type: 'del' });
    else if (first === '@') tokens.push({ start: 0, end: n, type: 'hunk' });
  }
  return { tokens, state: NONE };
}
